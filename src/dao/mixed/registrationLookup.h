// The MySQL side of the user-return analytics: when each user seen in radacct registered,
// from radstat. Users are looked up once each, at most kRegistrationChunk per query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/mixed/userKey.h"
#include "dao/mixed/userReturnRows.h"
#include "db/common/boundValue.h"

namespace db::mysql {
class Pool;
}

namespace dao {

// Users per registration query: 2000 bound values, well within what the row-value IN list of
// radstat answers quickly.
inline constexpr size_t kRegistrationChunk = 1000;

// The registration time given to a user whose create_date is no calendar instant (a zero
// date, say): 0001-01-01 00:00:00 UTC, earlier than any session, so the user counts as
// registered long ago.
inline constexpr int64_t kUnknownRegistrationTime = -62135596800;

// The earliest registration found for each user of one UserReturnRows, by the user's number.
class Registrations {
 public:
  explicit Registrations(size_t users = 0) : earliest_(users) {}
  // Keeps `time` when the user has none yet or an earlier one.
  void Add(uint32_t user, int64_t time);
  std::optional<int64_t> Find(uint32_t user) const { return earliest_[user]; }

 private:
  std::vector<std::optional<int64_t>> earliest_;
};

// One registration query: its text and the values of its placeholders.
struct RegistrationQuery {
  std::string sql;
  db::BoundValues values;  // user 1, domain 1, user 2, domain 2, ...
};

// `users` cut in order into chunks of at most kRegistrationChunk; none for no user. Pure.
std::vector<std::span<const Key* const>> registrationChunks(std::span<const Key* const> users);

// The query that looks up one chunk of users. Pure.
RegistrationQuery registrationQuery(std::span<const Key* const> users);

// Looks up every user of `rows`, keying the radstat rows in `form` (the form the rows' users
// were keyed in), one chunk at a time so that only one query's values exist at once. Sends no
// query when there is no row. create_date is read as the wall clock of the process's zone, as
// radstat keeps it. Fails with the client's error on a failed query or an unreadable row,
// dropping what was found so far.
absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql, const UserReturnRows& rows,
                                                  KeyForm form);

}  // namespace dao
