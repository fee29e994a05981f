// The dashboard single figures over radacct: distinct counts, sums, means and the possible
// returns. Each operation chooses a template and one of three builders, which differ in the
// filter they apply and in what a mean over no session (NaN) becomes.
//
// ClickHouse 18.16 knows the function least only under its lower-case name.
#include <cmath>
#include "dao/acct/AcctDao.h"
#include "dao/acct/dashboardConditions.h"
#include "dao/acct/dashboardQuery.h"
#include "dao/utils/sql.h"

namespace dao {
namespace {

using dashboard::Filter;
using dashboard::IsSessionTime;
using Value = absl::StatusOr<double>;

// The template holds its own half-open period; the tail with the NAS filter follows it.
Value getUniqueAtRadacct(db::clickhouse::Pool& pool, SqlLiteral<2> sqlQuery, const Filter& filter) {
  return dashboard::QueryValue(pool, dashboard::AppendTail(sqlQuery, filter));
}

// No NAS filter; a mean over no session stays NaN.
Value getAverageSomeValue(db::clickhouse::Pool& pool, SqlTemplate<2> sqlQuery, Filter filter,
                          domains::Column field) {
  // The filter is a copy, so clearing the address here leaves the caller's object as it was.
  filter.nasIP = {};
  return dashboard::QueryValue(pool,
                               dashboard::FillTemplate(sqlQuery, field, dashboard::PeriodCondition(filter)));
}

// The NAS filter; a mean over no session becomes 0.
Value getFieldValueWithNas(db::clickhouse::Pool& pool, SqlTemplate<2> sqlQuery, const Filter& filter,
                           domains::Column field) {
  Value value =
      dashboard::QueryValue(pool, dashboard::FillTemplate(sqlQuery, field, dashboard::PeriodCondition(filter)));
  // The status is tested first because a failed value has no number to read; the failure itself
  // passes through unchanged.
  if (value.ok() && std::isnan(*value)) return 0.0;
  return value;
}

}  // namespace

// Counts pairs of lower-cased name and domain: "Bob" and "bob" in one domain are one user, "bob"
// in two domains is two. ClickHouse's uniq is an estimate, so large counts may be slightly off.
Value AcctDao::GetTotalUniqueUsersAtRadacct(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                            const std::string& nasIP, models::SsidType ssidtype) const {
  // The filter is filled by position. The two times share a type, as do the two strings, so
  // swapping either pair would still compile.
  return getUniqueAtRadacct(
      *DB,
      "select uniq(lower(username), domain) from radacct where acctstarttime>=? and acctstarttime<? ",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// Device identifiers are compared as stored, with no change of case, so two spellings of one
// address count twice.
Value AcctDao::GetUniqueMacsAtRadacct(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                      const std::string& nasIP, models::SsidType ssidtype) const {
  return getUniqueAtRadacct(
      *DB, "select uniq(callingstationid) from radacct where acctstarttime>=? and acctstarttime<? ",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// Goes straight to QueryValue, so a NaN from the database would reach the caller as it is.
Value AcctDao::GetTotalUserMaybeReturn(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                       models::SsidType ssidtype, int64_t returnPeriodS) const {
  return dashboard::QueryValue(*DB,
                               dashboard::MaybeReturnQuery({starttime, endtime, apDomain, {}, ssidtype}, returnPeriodS));
}

// The mean is taken over sessions, not devices: values 10, 20 and 60 give 30 even if two of them
// belong to one device.
Value AcctDao::GetAverageValue(int64_t starttime, int64_t endtime, const std::string& apDomain,
                               domains::Column field, models::SsidType ssidtype) const {
  return getAverageSomeValue(*DB, "select avg(%s) from radacct where %s ", {starttime, endtime, apDomain, {}, ssidtype},
                             field);
}

// Sums the field per device and starting hour, then averages those sums. A device without a
// session in some hour forms no group there, so it does not pull the mean down.
Value AcctDao::GetAverageUserValuePerHour(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                          domains::Column field, models::SsidType ssidtype) const {
  // A session counts whole in the hour it starts, so a device's session time can exceed that hour
  // and is capped at 3600 seconds. Sessions of 1800 and 3000 give 4800, cut to 3600; with another
  // device at 1200 the mean is 2400. Other fields have no such ceiling. In both texts the first
  // slot takes the column and the second the condition.
  const SqlTemplate<2> sqlQuery =
      IsSessionTime(field)
          ? SqlTemplate<2>("select avg(a.value) from (select toStartOfHour(acctstarttime) as hour, least(SUM(%s), 3600) as value  "
            "from radacct where %s group by hour, callingstationid) a ")
          : SqlTemplate<2>("select avg(a.value) from (select toStartOfHour(acctstarttime) as hour, sum(%s) as value  "
            "from radacct where %s group by hour, callingstationid) a ");
  return getAverageSomeValue(*DB, sqlQuery, {starttime, endtime, apDomain, {}, ssidtype}, field);
}

Value AcctDao::GetSummValue(int64_t starttime, int64_t endtime, const std::string& apDomain,
                            const std::string& nasIP, domains::Column field, models::SsidType ssidtype) const {
  return getFieldValueWithNas(*DB, "select sum(%s) from radacct where %s ",
                              {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

// The daily counterpart of the hourly mean, with two differences: it can be narrowed to one NAS,
// and a period without sessions gives 0 instead of NaN.
Value AcctDao::GetAverageUserValuePerDay(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                         const std::string& nasIP, domains::Column field,
                                         models::SsidType ssidtype) const {
  // The cap is one day of seconds: sums of 100000 and 43200 become 86400 and 43200, whose mean is
  // 64800.
  const SqlTemplate<2> sqlQuery =
      IsSessionTime(field)
          ? SqlTemplate<2>("select avg(a.value) from (select toDate(acctstarttime) as day, least(SUM(%s), 86400) as value "
            "from radacct where %s group by day, callingstationid) a ")
          : SqlTemplate<2>("select avg(a.value) from (select toDate(acctstarttime) as day, sum(%s) as value "
            "from radacct where %s group by day, callingstationid) a ");
  return getFieldValueWithNas(*DB, sqlQuery, {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

}  // namespace dao
