// What the user-return operations share: one ClickHouse query joined with the registrations
// of its users, and the notion of a return.
//
// A group of a user's sessions (or a user's first session in the window) returns when the user
// has registered and the group's first start lies at least the return period after the
// earliest registration. Both are instants: a session start read as seconds since the epoch,
// a registration read from the process's zone, in which radstat keeps its wall-clock times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/mixed/MixedDao.h"
#include "dao/mixed/registrationLookup.h"
#include "dao/mixed/userReturnQuery.h"
#include "models/ssidType.h"

namespace dao {

struct UserReturns {
  UserReturnRows rows;
  Registrations registrations;
};

// Runs `query` over the sessions of [starttime, endtime] that sessionFilter(apDomain, nasIP,
// ssidtype) selects, logging its text at debug level, then looks up the registrations of its
// users keyed in `form`. No session: no registration query.
absl::StatusOr<UserReturns> loadUserReturns(const MixedDao& dao, const UserReturnQuery& query, int64_t starttime,
                                            int64_t endtime, const std::string& apDomain, const std::string& nasIP,
                                            models::SsidType ssidtype, int64_t returnPeriodS, KeyForm form);

// The gap test. The difference cannot overflow: session starts are 32-bit and registrations
// lie between the years 1 and 9999.
bool returns(const userReturnEntry& e, const Registrations& registrations, int64_t returnPeriodS);

// The returns of the user of row `row` (of a per-user query with counts) among its groups: all
// of them, but the first only when it returns.
int64_t reducedCount(const UserReturnRows& rows, size_t row, const Registrations& registrations,
                     int64_t returnPeriodS);

// The classes of the return-count diagram, largest first: a user with n returns (n >= 1)
// belongs to the first class c with n >= c.
inline constexpr int kReturnCountClasses[] = {21, 11, 6, 4, 3, 2, 1};

// The class of a user with `returnsCount` returns; 0 for none.
int returnCountClass(int64_t returnsCount);

}  // namespace dao
