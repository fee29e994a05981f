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

// Hashes and compares users through pointers to their keys.
struct KeyPointerHash {
  size_t operator()(const Key* key) const { return KeyHash()(*key); }
};
struct KeyPointerEqual {
  bool operator()(const Key* a, const Key* b) const { return *a == *b; }
};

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

std::vector<const Key*> distinctUsers(const std::vector<userReturnEntry>& entries) {
  std::unordered_set<const Key*, KeyPointerHash, KeyPointerEqual> seen;
  seen.reserve(entries.size());
  std::vector<const Key*> users;
  for (const userReturnEntry& e : entries) {
    if (seen.insert(&e.user).second) users.push_back(&e.user);
  }
  return users;
}

absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql,
                                                  const std::vector<userReturnEntry>& entries, KeyForm form) {
  Registrations registrations;
  const std::vector<const Key*> users = distinctUsers(entries);
  for (std::span<const Key* const> chunk : registrationChunks(users)) {
    const RegistrationQuery q = registrationQuery(chunk);
    logging::Debug(q.sql);
    absl::StatusOr<std::vector<db::mysql::Row>> rows = mysql.Query(q.sql, q.values);
    if (!rows.ok()) return rows.status();
    if (absl::Status s = addRegistrations(*rows, form, registrations); !s.ok()) return s;
  }
  return registrations;
}

}  // namespace dao
