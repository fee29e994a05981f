// The ClickHouse side of the user-return analytics: which sessions count (the session filter),
// the query templates that group them per user or per period group, and reading their rows.
// Everything here but readUserReturns is pure; all of it is safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/seriesConditions.h"
#include "dao/mixed/userKey.h"
#include "dao/mixed/userReturnRows.h"
#include "db/common/boundValue.h"
#include "models/ssidType.h"

namespace db::clickhouse {
class Pool;
}

namespace dao {

// What a template selects after its first three columns (user name, domain, first start).
enum class UserReturnColumns {
  kFirstStart,    // nothing: one row per user
  kGroupCount,    // the user's number of period groups: one row per user
  kLabel,         // a label: one row per period group
  kSlotAndLabel,  // a weekday or hour, then a label: one row per period group
};

// A query template: "%d" takes the return period, "%s" the WHERE text of sessionFilter.
struct UserReturnQuery {
  std::string_view text;
  UserReturnColumns columns;
};

// The first session of each user in the window.
inline constexpr UserReturnQuery kFirstSessionPerUser{
    "select lower(username), domain, min(acctstarttime) from radacct where %s group by lower(username), "
    "domain",
    UserReturnColumns::kFirstStart};
// The first session and the number of period groups of each user.
inline constexpr UserReturnQuery kGroupsPerUser{
    "select lower(username), domain, min(acctstarttime), uniq(lower(username), domain, "
    "round(toUInt64(acctstarttime)/%d)) from radacct where %s group by lower(username), domain",
    UserReturnColumns::kGroupCount};
// Each period group with the date of its first session.
inline constexpr UserReturnQuery kGroupsByDate{
    "select lower(username), domain, min(acctstarttime), toDate(min(acctstarttime)) from radacct where %s "
    "group by lower(username), domain, round(toUInt64(acctstarttime)/%d)",
    UserReturnColumns::kLabel};
// Each period group with the weekday and the date of its first session.
inline constexpr UserReturnQuery kGroupsByDayOfWeek{
    "select lower(username), domain, min(acctstarttime), toDayOfWeek(min(acctstarttime)), "
    "toDate(min(acctstarttime)) from radacct where %s group by lower(username), domain, "
    "round(toUInt64(acctstarttime)/%d)",
    UserReturnColumns::kSlotAndLabel};
// Each period group with the hour of day and the clock hour of its first session.
inline constexpr UserReturnQuery kGroupsByHourOfDay{
    "select lower(username), domain, min(acctstarttime), toHour(MIN(acctstarttime)), "
    "toStartOfHour(min(acctstarttime)) from radacct where %s group by lower(username), domain, "
    "round(toUInt64(acctstarttime)/%d)",
    UserReturnColumns::kSlotAndLabel};
// Each period group per access-point domain, with that domain in readable order.
inline constexpr UserReturnQuery kGroupsByApDomain{
    "select lower(username), domain, min(acctstarttime), reverseUTF8(acctapdomain) from radacct where %s "
    "group by lower(username), domain, acctapdomain, round(toUInt64(acctstarttime)/%d)",
    UserReturnColumns::kLabel};

// The sessions that count: started within the window (both bounds inclusive, bound first), of
// one SSID category, under `apDomain` when not empty (NestedDomainCondition over acctapdomain)
// and with a NAS address like `nasIP` when not empty.
struct SessionFilter {
  std::string where;
  db::BoundValues tail;  // the values after the two window bounds
};
SessionFilter sessionFilter(const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype);
// The same sessions for the one statement of a series (" where acctstarttime between ? and ? ").
SeriesFilter sessionSeriesFilter(const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype);

// The values of a query over the window [from, to] (seconds, inclusive).
db::BoundValues sessionValues(int64_t from, int64_t to, const SessionFilter& filter);

// The template with the return period written as a decimal integer and the WHERE text put in.
// Both are made by the code: the period is a number, the WHERE text holds only placeholders for
// request values.
std::string userReturnSql(const UserReturnQuery& query, std::string_view where, int64_t returnPeriodS);

// Runs `sql` (made from `query`) and reads every row, block by block as the result arrives;
// users are keyed in `form`. Fails with the client's error on a failed query or an unreadable
// row, dropping the rows read so far.
absl::StatusOr<UserReturnRows> readUserReturns(db::clickhouse::Pool& ch, std::string_view sql,
                                               const UserReturnQuery& query, const db::BoundValues& values,
                                               KeyForm form);

}  // namespace dao
