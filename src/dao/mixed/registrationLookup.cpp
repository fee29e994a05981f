#include "dao/mixed/registrationLookup.h"

#include <algorithm>
#include <unordered_set>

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

absl::Status addRegistrations(const std::vector<db::mysql::Row>& rows, KeyForm form, Registrations& out) {
  for (const db::mysql::Row& row : rows) {
    absl::StatusOr<std::string> username = textColumn(row, 0);
    if (!username.ok()) return username.status();
    absl::StatusOr<std::string> userdomain = textColumn(row, 1);
    if (!userdomain.ok()) return userdomain.status();
    absl::StatusOr<int64_t> created = row.Time(2);
    out.Add(userKey(*username, *userdomain, form), created.ok() ? *created : kUnknownRegistrationTime);
  }
  return absl::OkStatus();
}

}  // namespace

void Registrations::Add(Key user, int64_t time) {
  auto [it, inserted] = earliest_.try_emplace(std::move(user), time);
  if (!inserted && time < it->second) it->second = time;
}

std::optional<int64_t> Registrations::Find(const Key& user) const {
  auto it = earliest_.find(user);
  if (it == earliest_.end()) return std::nullopt;
  return it->second;
}

std::vector<RegistrationQuery> registrationQueries(const std::vector<Key>& users) {
  std::vector<RegistrationQuery> queries;
  for (size_t begin = 0; begin < users.size(); begin += kRegistrationChunk) {
    const size_t end = std::min(users.size(), begin + kRegistrationChunk);
    RegistrationQuery q;
    q.sql = kRegistrationTemplate;
    q.values.reserve(2 * (end - begin));
    for (size_t i = begin; i < end; ++i) {
      q.sql += i == begin ? "(?, ?)" : ",(?, ?)";
      q.values.emplace_back(users[i].U);
      q.values.emplace_back(users[i].D);
    }
    q.sql += ")";
    queries.push_back(std::move(q));
  }
  return queries;
}

std::vector<Key> distinctUsers(const std::vector<userReturnEntry>& entries) {
  std::unordered_set<Key, KeyHash> seen;
  std::vector<Key> users;
  for (const userReturnEntry& e : entries) {
    if (seen.insert(e.user).second) users.push_back(e.user);
  }
  return users;
}

absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql,
                                                  const std::vector<userReturnEntry>& entries, KeyForm form) {
  Registrations registrations;
  for (const RegistrationQuery& q : registrationQueries(distinctUsers(entries))) {
    logging::Debug(q.sql);
    absl::StatusOr<std::vector<db::mysql::Row>> rows = mysql.Query(q.sql, q.values);
    if (!rows.ok()) return rows.status();
    if (absl::Status s = addRegistrations(*rows, form, registrations); !s.ok()) return s;
  }
  return registrations;
}

}  // namespace dao
