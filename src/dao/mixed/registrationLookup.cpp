#include "dao/mixed/registrationLookup.h"

#include <algorithm>

#include "absl/strings/str_cat.h"
#include "db/mysql/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

constexpr char kRegistrationTemplate[] =
    "SELECT username, userdomain, create_date FROM radstat WHERE (username, userdomain) IN (";

// A text column of a registration row; NULL reads as the empty text.
absl::StatusOr<std::string> textColumn(const db::mysql::Row& row, size_t i) {
  absl::StatusOr<std::optional<std::string>> text = row.Text(i);
  if (!text.ok()) return text.status();
  return text->value_or("");
}

// radstat compares names by its collation (letter case, trailing blanks), so a row it returns may
// spell a user in a way that matches no key in `form`; such a row is nobody's registration.
absl::Status addRegistrations(const std::vector<db::mysql::Row>& found, const UserReturnRows& rows, KeyForm form,
                              Registrations& out) {
  for (const db::mysql::Row& row : found) {
    absl::StatusOr<std::string> username = textColumn(row, 0);
    if (!username.ok()) return username.status();
    absl::StatusOr<std::string> userdomain = textColumn(row, 1);
    if (!userdomain.ok()) return userdomain.status();
    absl::StatusOr<int64_t> created = row.Time(2);
    const std::optional<uint32_t> user = rows.FindUser(userKey(*username, *userdomain, form));
    if (user.has_value()) out.Add(*user, created.ok() ? *created : kUnknownRegistrationTime);
  }
  return absl::OkStatus();
}

}  // namespace

void Registrations::Add(uint32_t user, int64_t time) {
  std::optional<int64_t>& earliest = earliest_[user];
  if (!earliest.has_value() || time < *earliest) earliest = time;
}

std::vector<std::span<const Key* const>> registrationChunks(std::span<const Key* const> users) {
  std::vector<std::span<const Key* const>> chunks;
  for (size_t begin = 0; begin < users.size(); begin += kRegistrationChunk) {
    chunks.push_back(users.subspan(begin, std::min(kRegistrationChunk, users.size() - begin)));
  }
  return chunks;
}

RegistrationQuery registrationQuery(std::span<const Key* const> users) {
  RegistrationQuery q;
  q.sql.reserve(sizeof(kRegistrationTemplate) + 7 * users.size());
  q.sql = kRegistrationTemplate;
  q.values.reserve(2 * users.size());
  for (size_t i = 0; i < users.size(); ++i) {
    q.sql += i == 0 ? "(?, ?)" : ",(?, ?)";
    q.values.emplace_back(users[i]->U);
    q.values.emplace_back(users[i]->D);
  }
  q.sql += ")";
  return q;
}

absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql, const UserReturnRows& rows,
                                                  KeyForm form) {
  Registrations registrations(rows.users().size());
  for (std::span<const Key* const> chunk : registrationChunks(rows.users())) {
    const RegistrationQuery q = registrationQuery(chunk);
    logging::Debug(q.sql);
    absl::StatusOr<std::vector<db::mysql::Row>> found = mysql.Query(q.sql, q.values);
    if (!found.ok()) return found.status();
    if (absl::Status s = addRegistrations(*found, rows, form, registrations); !s.ok()) return s;
  }
  return registrations;
}

}  // namespace dao
