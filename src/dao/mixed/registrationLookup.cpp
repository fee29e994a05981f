#include "dao/mixed/registrationLookup.h"

#include <algorithm>

#include "absl/strings/ascii.h"
#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "absl/synchronization/mutex.h"
#include "db/common/callTasks.h"
#include "db/mysql/pool.h"
#include "logging/jsonString.h"
#include "logging/logging.h"
#include "text/utf8.h"

namespace dao {
namespace {

constexpr SqlLiteral<0> kRegistrationTemplate =
    "SELECT username, userdomain, create_date FROM radstat WHERE (username, userdomain) IN (";

constexpr char kColumnsQuery[] =
    "SELECT COLUMN_NAME, CHARACTER_SET_NAME, COLLATION_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'radstat' "
    "AND COLUMN_NAME IN ('username', 'userdomain')";

// A text column of a row; NULL reads as the empty text.
absl::StatusOr<std::string> textColumn(const db::mysql::Row& row, size_t i) {
  absl::StatusOr<std::optional<std::string>> text = row.Text(i);
  if (!text.ok()) return text.status();
  return text->value_or("");
}

// Registrations found by lookups that run side by side.
class FoundRegistrations {
 public:
  explicit FoundRegistrations(size_t users) : registrations_(users) {}
  void Add(uint32_t user, int64_t time) {
    absl::MutexLock lock(&mu_);
    registrations_.Add(user, time);
  }
  Registrations Take() && {
    absl::MutexLock lock(&mu_);
    return std::move(registrations_);
  }

 private:
  absl::Mutex mu_;
  Registrations registrations_ ABSL_GUARDED_BY(mu_);
};

// radstat compares names by its collation (letter case, trailing blanks), so a row it returns may
// spell a user in a way that matches no key in `form`; such a row is nobody's registration.
absl::Status addRegistration(const db::mysql::Row& row, const UserTable& users, KeyForm form,
                             FoundRegistrations& out) {
  absl::StatusOr<std::string> username = textColumn(row, 0);
  if (!username.ok()) return username.status();
  absl::StatusOr<std::string> userdomain = textColumn(row, 1);
  if (!userdomain.ok()) return userdomain.status();
  absl::StatusOr<int64_t> created = row.Time(2);
  const std::optional<uint32_t> user = users.Find(userKey(*username, *userdomain, form));
  if (user.has_value()) out.Add(*user, created.ok() ? *created : kUnknownRegistrationTime);
  return absl::OkStatus();
}

// Rows are taken in as they are read, so a lookup never holds its result as rows.
absl::Status runLookup(db::mysql::Pool& mysql, const Sql& q, const UserTable& users, KeyForm form,
                       FoundRegistrations& out) {
  logging::Debug(q.text());
  return mysql.QueryEach(q.text(), q.values(),
                         [&](db::mysql::Row&& row) { return addRegistration(row, users, form, out); });
}

// Collation names go into the statement's text, so only plain identifiers are taken.
bool plainIdentifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return absl::ascii_isalnum(c) || c == '_'; });
}

// The number of code points of well-formed UTF-8, or nullopt for anything else.
std::optional<int64_t> utf8Characters(std::string_view s) {
  int64_t n = 0;
  while (!s.empty()) {
    const size_t len = text::Utf8SequenceLength(s);
    if (len == 0) return std::nullopt;
    s.remove_prefix(len);
    ++n;
  }
  return n;
}

bool fits(std::string_view s, const RegistrationColumn& column) {
  const std::optional<int64_t> n = utf8Characters(s);
  return n.has_value() && *n <= column.characters;
}

}  // namespace

void Registrations::Add(uint32_t user, int64_t time) {
  std::optional<int64_t>& earliest = earliest_[user];
  if (!earliest.has_value() || time < *earliest) earliest = time;
}

std::vector<std::span<const uint32_t>> registrationChunks(std::span<const uint32_t> users) {
  std::vector<std::span<const uint32_t>> chunks;
  for (size_t begin = 0; begin < users.size(); begin += kRegistrationChunk) {
    chunks.push_back(users.subspan(begin, std::min(kRegistrationChunk, users.size() - begin)));
  }
  return chunks;
}

Sql registrationQuery(const UserTable& table, std::span<const uint32_t> users) {
  Sql q(kRegistrationTemplate);
  q.Reserve(7 * users.size() + 1, 2 * users.size());
  for (size_t i = 0; i < users.size(); ++i) {
    const KeyView user = table[users[i]];
    if (i == 0) {
      q.Add("(?, ?)", std::string(user.U), std::string(user.D));
    } else {
      q.Add(",(?, ?)", std::string(user.U), std::string(user.D));
    }
  }
  q.Add(")");
  return q;
}

absl::StatusOr<std::optional<RegistrationColumns>> readRegistrationColumns(db::mysql::Pool& mysql) {
  absl::StatusOr<std::vector<db::mysql::Row>> found = mysql.Query(kColumnsQuery, {});
  if (!found.ok()) return found.status();
  std::optional<RegistrationColumn> username, userdomain;
  for (const db::mysql::Row& row : *found) {
    absl::StatusOr<std::string> name = textColumn(row, 0);
    absl::StatusOr<std::string> charset = textColumn(row, 1);
    absl::StatusOr<std::string> collation = textColumn(row, 2);
    absl::StatusOr<int64_t> characters = row.Int64(3);
    absl::StatusOr<std::string> type = textColumn(row, 4);
    for (const absl::Status& s : {name.status(), charset.status(), collation.status(), type.status()}) {
      if (!s.ok()) return s;
    }
    // A length the server does not give (NULL) leaves the column to the IN list.
    if (!characters.ok()) return std::nullopt;
    if (!absl::EqualsIgnoreCase(*charset, "utf8mb4") || !plainIdentifier(*collation) ||
        !(absl::EqualsIgnoreCase(*type, "varchar") || absl::EqualsIgnoreCase(*type, "char"))) {
      return std::nullopt;
    }
    RegistrationColumn column{*collation, *characters};
    if (absl::EqualsIgnoreCase(*name, "username")) username = column;
    if (absl::EqualsIgnoreCase(*name, "userdomain")) userdomain = column;
  }
  if (!username.has_value() || !userdomain.has_value()) return std::nullopt;
  return RegistrationColumns{*username, *userdomain};
}

bool joinCarries(KeyView user, const RegistrationColumns& columns) {
  return fits(user.U, columns.username) && fits(user.D, columns.userdomain);
}

Sql registrationJoin(const UserTable& table, std::span<const uint32_t> users, const RegistrationColumns& columns,
                     size_t& next) {
  std::string json = "[";
  for (; next < users.size() && (json.size() == 1 || json.size() < kRegistrationJoinBytes); ++next) {
    if (json.size() > 1) json += ',';
    const KeyView user = table[users[next]];
    json += '[';
    logging::AppendJsonString(json, user.U);
    json += ',';
    logging::AppendJsonString(json, user.D);
    json += ']';
  }
  json += ']';
  // json_table's columns carry radstat's collations, so `=` compares exactly as the columns do
  // with a bound text; the straight join reads the list once and finds each user through the
  // index, however many rows the server guesses the list has.
  // A collation that is not a plain name gives an empty statement, which the server refuses;
  // readRegistrationColumns never hands one over.
  Sql q = Sql::Of("SELECT r.username, r.userdomain, r.create_date FROM json_table(?, '$[*]' columns (u varchar(",
                  std::move(json));
  q.AddNumber(columns.username.characters).Add(") character set utf8mb4 collate ");
  if (!q.AddCheckedName(columns.username.collation)) return Sql();
  q.Add(" path '$[0]', d varchar(").AddNumber(columns.userdomain.characters);
  q.Add(") character set utf8mb4 collate ");
  if (!q.AddCheckedName(columns.userdomain.collation)) return Sql();
  q.Add(" path '$[1]')) AS k STRAIGHT_JOIN radstat AS r ON r.username = k.u AND r.userdomain = k.d");
  return q;
}

absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql, const UserTable& users, KeyForm form,
                                                  RegistrationForm how, int parallelism) {
  if (users.empty()) return Registrations(0);
  FoundRegistrations found(users.size());
  std::vector<db::CallTask> lookups;
  std::vector<uint32_t> joined;
  std::vector<uint32_t> rest;  // the users the join cannot carry
  std::optional<RegistrationColumns> columns;
  // A server without json_table answers the IN list alone.
  if (how == RegistrationForm::kJoin && mysql.SupportsJsonTable()) {
    absl::StatusOr<std::optional<RegistrationColumns>> read = readRegistrationColumns(mysql);
    if (!read.ok()) return read.status();
    columns = *std::move(read);
  }
  for (uint32_t user = 0; user < users.size(); ++user) {
    (columns.has_value() && joinCarries(users[user], *columns) ? joined : rest).push_back(user);
  }
  if (columns.has_value()) {
    // Each statement's JSON is made when it runs, so at most `parallelism` of them exist at once;
    // where they begin is found first, by making each one and dropping it.
    for (size_t next = 0; next < joined.size();) {
      const size_t begin = next;
      (void)registrationJoin(users, joined, *columns, next);
      lookups.push_back([&, begin] {
        size_t from = begin;
        return runLookup(mysql, registrationJoin(users, joined, *columns, from), users, form, found);
      });
    }
  }
  for (std::span<const uint32_t> chunk : registrationChunks(rest)) {
    lookups.push_back([&, chunk] { return runLookup(mysql, registrationQuery(users, chunk), users, form, found); });
  }
  if (absl::Status s = db::RunSideBySide(lookups, parallelism); !s.ok()) return s;
  return std::move(found).Take();
}

}  // namespace dao
