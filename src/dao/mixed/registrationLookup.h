// The MySQL side of the user-return analytics: when each user seen in radacct registered,
// from radstat. Users are looked up once each.
//
// Two forms find the same registrations. The join hands the whole user list over as one JSON
// text that json_table turns into a table joined with radstat through its (username,
// userdomain) index: one statement for tens of thousands of users. The IN list looks up at most
// kRegistrationChunk users per statement; it serves servers without json_table and the users
// the join cannot carry exactly. Either way radstat's own comparison decides which rows match:
// the IN list compares the bound texts in the columns' collation, and the join declares its
// columns with that same collation, read from the server for each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/mixed/userKey.h"
#include "dao/mixed/userTable.h"
#include "dao/utils/sql.h"

namespace db::mysql {
class Pool;
}

namespace dao {

// Users per registration query of the IN form: 2000 bound values, well within what the
// row-value IN list of radstat answers quickly.
inline constexpr size_t kRegistrationChunk = 1000;

// JSON text per join statement: far below any server's max_allowed_packet (4 MB on old
// defaults), yet thousands of users. The client stores a statement's rows until they are read
// (about 5 registrations a user), so statements side by side hold a few MB each, not tens.
inline constexpr size_t kRegistrationJoinBytes = size_t{256} << 10;

// The registration time given to a user whose create_date is no calendar instant (a zero
// date, say): 0001-01-01 00:00:00 UTC, earlier than any session, so the user counts as
// registered long ago.
inline constexpr int64_t kUnknownRegistrationTime = -62135596800;

// The earliest registration found for each user of one UserTable, by the user's number.
class Registrations {
 public:
  explicit Registrations(size_t users = 0) : earliest_(users) {}
  // Keeps `time` when the user has none yet or an earlier one.
  void Add(uint32_t user, int64_t time);
  std::optional<int64_t> Find(uint32_t user) const { return earliest_[user]; }

 private:
  std::vector<std::optional<int64_t>> earliest_;
};

// How the registrations of a call are looked up.
enum class RegistrationForm {
  kJoin,    // json_table joined with radstat; needs json_table (MariaDB 10.6, MySQL 8.0)
  kInList,  // chunks of the row-value IN list; any server
};

// `users` (numbers in a UserTable) cut in order into chunks of at most kRegistrationChunk; none
// for no user. Pure.
std::vector<std::span<const uint32_t>> registrationChunks(std::span<const uint32_t> users);

// The IN-list query that looks up one chunk of the users of `table`: values user 1, domain 1,
// user 2, ... Pure.
Sql registrationQuery(const UserTable& table, std::span<const uint32_t> users);

// What the join must know of one of radstat's user columns to compare as the column does.
struct RegistrationColumn {
  std::string collation;   // a utf8mb4 collation
  int64_t characters = 0;  // the longest text the column holds
};
struct RegistrationColumns {
  RegistrationColumn username, userdomain;
};

// The collations and lengths of radstat's username and userdomain, from information_schema;
// nullopt when the join cannot compare exactly as they do (a character set other than utf8mb4,
// a type other than CHAR or VARCHAR, a collation name that is not a plain identifier).
absl::StatusOr<std::optional<RegistrationColumns>> readRegistrationColumns(db::mysql::Pool& mysql);

// Whether the join carries `user` exactly: both parts well-formed UTF-8 (JSON holds nothing
// else) and no longer than their columns (json_table would cut a longer text). Pure.
bool joinCarries(KeyView user, const RegistrationColumns& columns);

// The join statement for the users of `table` listed in `users` from `next` on, as many as fit
// into kRegistrationJoinBytes of JSON (at least one); `next` moves past them. One value: the
// JSON array of [user, domain] pairs. Every user must be one joinCarries accepts, and `columns`
// as readRegistrationColumns gives them (plain collation names). Pure.
Sql registrationJoin(const UserTable& table, std::span<const uint32_t> users, const RegistrationColumns& columns,
                     size_t& next);

// Looks up every user of `users`, keying the radstat rows in `form` (the form the users were
// keyed in). The statements run side by side, at most `parallelism` at once (1: one after
// another), each on its own pooled connection, and their rows are taken in one at a time as
// they are read. Sends no query when there is no row. create_date is read as the wall clock of
// the process's zone, as radstat keeps it. Fails with the first failed statement's error (in
// the statements' order) or an unreadable row, dropping what was found so far.
absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql, const UserTable& users,
                                                  KeyForm form, RegistrationForm how = RegistrationForm::kJoin,
                                                  int parallelism = 1);

}  // namespace dao
