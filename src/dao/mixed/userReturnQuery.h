// The ClickHouse side of the user-return analytics: which sessions count (the session filter),
// the query templates that group them per user or per period group, and reading their rows.
// Everything here but readUserReturns is pure; all of it is safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/seriesConditions.h"
#include "dao/mixed/userKey.h"
#include "dao/mixed/userReturnRows.h"
#include "dao/utils/sql.h"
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

// A query template's "%s" slots, in their order: the WHERE text of sessionFilter and, but for
// the per-user first sessions, the return period written as a decimal integer.
struct WhereSlot {
  domains::SqlTemplate<1> text;
};
struct PeriodThenWhereSlots {
  domains::SqlTemplate<2> text;
};
struct WhereThenPeriodSlots {
  domains::SqlTemplate<2> text;
};

// A query template and what it selects.
struct UserReturnQuery {
  std::variant<WhereSlot, PeriodThenWhereSlots, WhereThenPeriodSlots> text;
  UserReturnColumns columns;
};

// The first session of each user in the window.
inline constexpr UserReturnQuery kFirstSessionPerUser{
    WhereSlot{"select lower(username), domain, min(acctstarttime) from radacct where %s group by "
              "lower(username), domain"},
    UserReturnColumns::kFirstStart};
// The first session and the number of period groups of each user.
inline constexpr UserReturnQuery kGroupsPerUser{
    PeriodThenWhereSlots{"select lower(username), domain, min(acctstarttime), uniq(lower(username), domain, "
                         "round(toUInt64(acctstarttime)/%s)) from radacct where %s group by lower(username), "
                         "domain"},
    UserReturnColumns::kGroupCount};
// Each period group with the date of its first session.
inline constexpr UserReturnQuery kGroupsByDate{
    WhereThenPeriodSlots{"select lower(username), domain, min(acctstarttime), toDate(min(acctstarttime)) from "
                         "radacct where %s group by lower(username), domain, round(toUInt64(acctstarttime)/%s)"},
    UserReturnColumns::kLabel};
// Each period group with the weekday and the date of its first session.
inline constexpr UserReturnQuery kGroupsByDayOfWeek{
    WhereThenPeriodSlots{"select lower(username), domain, min(acctstarttime), toDayOfWeek(min(acctstarttime)), "
                         "toDate(min(acctstarttime)) from radacct where %s group by lower(username), domain, "
                         "round(toUInt64(acctstarttime)/%s)"},
    UserReturnColumns::kSlotAndLabel};
// Each period group with the hour of day and the clock hour of its first session.
inline constexpr UserReturnQuery kGroupsByHourOfDay{
    WhereThenPeriodSlots{"select lower(username), domain, min(acctstarttime), toHour(MIN(acctstarttime)), "
                         "toStartOfHour(min(acctstarttime)) from radacct where %s group by lower(username), domain, "
                         "round(toUInt64(acctstarttime)/%s)"},
    UserReturnColumns::kSlotAndLabel};
// Each period group per access-point domain, with that domain in readable order.
inline constexpr UserReturnQuery kGroupsByApDomain{
    WhereThenPeriodSlots{"select lower(username), domain, min(acctstarttime), reverseUTF8(acctapdomain) from "
                         "radacct where %s group by lower(username), domain, acctapdomain, "
                         "round(toUInt64(acctstarttime)/%s)"},
    UserReturnColumns::kLabel};

// The sessions that count: started within the window (both bounds inclusive, bound first), of
// one SSID category, under `apDomain` when not empty (NestedDomainCondition over acctapdomain)
// and with a NAS address like `nasIP` when not empty.
struct SessionFilter {
  Sql conditions;  // what follows the window's two bounds

  // The WHERE text over the window [from, to] (seconds, inclusive), its bounds first.
  Sql Where(int64_t from, int64_t to) const;
};
SessionFilter sessionFilter(const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype);
// The same sessions for the one statement of a series (" where acctstarttime between ? and ? ").
SeriesFilter sessionSeriesFilter(const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype);

// The template with the return period written as a decimal integer and the WHERE text put in.
Sql userReturnSql(const UserReturnQuery& query, const Sql& where, int64_t returnPeriodS);

// Runs `sql` (made from `query`) and reads every row, block by block as the result arrives;
// users are keyed in `form`. Fails with the client's error on a failed query or an unreadable
// row, dropping the rows read so far.
absl::StatusOr<UserReturnRows> readUserReturns(db::clickhouse::Pool& ch, const Sql& sql, const UserReturnQuery& query,
                                               KeyForm form);

}  // namespace dao
