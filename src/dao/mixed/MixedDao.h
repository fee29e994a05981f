// Data access that joins ClickHouse sessions with MySQL registrations in memory: the users who
// come back to the network. One object is built at start-up and shared, read-only, by every
// call; both pools are thread-safe, so every operation may run on many threads at once.
//
// Each operation runs one ClickHouse query over radacct, then looks up the registration of
// every user it saw in radstat (registrationLookup.h), none when no session matched. A user is the pair of user name and domain; a group of a user's
// sessions returns when it begins at least `returnPeriodS` seconds after the user's earliest
// registration, both taken as instants. The return period also cuts each user's sessions into
// groups of that many seconds (ClickHouse divides the start by it: 0 puts all of a user's
// sessions into one group, a negative period cuts as its absolute value does).
//
// Windows are [starttime, endtime], both inclusive; times are seconds since the epoch;
// `apDomain` (empty: any) selects an access-point domain as NestedDomainCondition does. A
// database failure fails the whole operation with the client's error unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/mixed/registrationLookup.h"
#include "dao/utils/interval.h"
#include "models/ssidType.h"
#include "statistic.pb.h"

namespace db::clickhouse {
class Pool;
}
namespace db::mysql {
class Pool;
}

namespace dao {

struct UserReturnQuery;

struct MixedDao {
  std::shared_ptr<db::mysql::Pool> MysqlDB;
  std::shared_ptr<db::clickhouse::Pool> ChDB;
  // Both forms find the same registrations; kJoin falls back to kInList on a server without
  // json_table (db::mysql::Pool::SupportsJsonTable).
  RegistrationForm registrationForm = RegistrationForm::kJoin;
  // The series as one ClickHouse query and one registration lookup per bucket: the form the
  // one statement must agree with, set by the PerBucketSeries setting for benchmarks.
  bool perBucketSeries = false;
  // Registration statements of one call run side by side, at most this many at once, each on
  // its own connection; 1 runs them one after another (the CallQueryParallelism setting).
  int callQueryParallelism = 1;

  // Users whose first session in the window returns. `nasIP` (empty: any) is a LIKE pattern
  // on nasipaddress.
  absl::StatusOr<double> GetTotalUniqueUsersReturned(int64_t starttime, int64_t endtime,
                                                     const std::string& apDomain, const std::string& nasIP,
                                                     models::SsidType ssidtype, int64_t returnPeriodS) const;
  // Returns of all users: every group of a user but the first, and the first too when it
  // returns. A user without a registration thus counts its groups but one.
  absl::StatusOr<double> GetTotalUserReturn(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                            models::SsidType ssidtype, int64_t returnPeriodS) const;
  // Returning groups per date (of the group's first session), averaged over the dates that
  // had any; 0 without returns.
  absl::StatusOr<double> GetAverageUserReturnPerDay(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                    models::SsidType ssidtype, int64_t returnPeriodS) const;

  // One item per weekday (ClickHouse's toDayOfWeek in the server's zone, 1 = Monday): the
  // returning groups of that weekday averaged over its dates that had any. Ascending weekdays.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageUserReturnByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, models::SsidType ssidtype,
      int64_t returnPeriodS) const;
  // The same per hour of day (0 to 23), averaged over the clock hours that had returns.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageUserReturnByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, models::SsidType ssidtype,
      int64_t returnPeriodS) const;
  // Users by number of returns, in the seven classes "1", "2", "3", "4" (4 or 5), "6" (6 to 10),
  // "11" (11 to 20) and "21" (21 or more), always all seven, ascending. Users are matched
  // exactly as the two databases spell them: no blank is trimmed and no case folded.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetUserReturnCountStat(int64_t starttime, int64_t endtime,
                                                                      const std::string& apDomain,
                                                                      models::SsidType ssidtype,
                                                                      int64_t returnPeriodS) const;
  // Returning groups per access-point domain (readable order), most first; ties by name.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetTopTotalUserReturnByApdomain(
      int64_t starttime, int64_t endtime, const std::string& apDomain, models::SsidType ssidtype,
      int64_t returnPeriodS) const;

  // One point per bucket of `buckets` (the bucket walk its caller made), each with one unnamed
  // item: the groups of the bucket's registered users plus the groups but one of its
  // unregistered users. Registration times are not compared here.
  absl::StatusOr<std::vector<StatisticItemArray>> GetTotalUserReturnTimeStat(
      const Buckets& buckets, const std::string& apDomain, models::SsidType ssidtype, int64_t returnPeriodS) const;

 private:
  // The two by-period diagrams: `query` selects each group's slot and the date or clock hour
  // that slot is averaged over.
  absl::StatusOr<std::vector<ItemGraphSingle>> getAverageUserReturnByPeriod(
      const UserReturnQuery& query, int64_t starttime, int64_t endtime, const std::string& apDomain,
      models::SsidType ssidtype, int64_t returnPeriodS) const;
};

}  // namespace dao
