// The MySQL side of the user-return analytics: when each user seen in radacct registered,
// from radstat. Users are looked up once each, at most kRegistrationChunk per query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/mixed/userKey.h"
#include "dao/mixed/userReturnQuery.h"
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

// The earliest registration of each user found, in seconds since the epoch.
class Registrations {
 public:
  // Keeps `time` when the user has none yet or an earlier one.
  void Add(Key user, int64_t time);
  std::optional<int64_t> Find(const Key& user) const;

 private:
  std::unordered_map<Key, int64_t, KeyHash> earliest_;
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

// The distinct users of `entries`, in the order they first appear. The pointers point into
// `entries`: a user-return result can hold a hundred thousand users, and copying each one's key
// for the lookup would take more memory than the entries themselves. Pure.
std::vector<const Key*> distinctUsers(const std::vector<userReturnEntry>& entries);

// Looks up every distinct user of `entries`, keying the radstat rows in `form` (the form the
// entries were keyed in), one chunk at a time so that only one query's values exist at once.
// Sends no query when `entries` is empty. create_date is read as the wall clock of the
// process's zone, as radstat keeps it. Fails with the client's error on a failed query or an
// unreadable row, dropping what was found so far.
absl::StatusOr<Registrations> lookupRegistrations(db::mysql::Pool& mysql,
                                                  const std::vector<userReturnEntry>& entries, KeyForm form);

}  // namespace dao
