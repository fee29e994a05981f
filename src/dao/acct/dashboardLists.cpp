// The dashboard lists over radacct: averages by weekday and by hour of day, and the two tops by
// access-point domain. Each operation chooses a template and one of three builders, which differ
// in the filter they apply and in how a row's name is read.
//
// ClickHouse 18.16 knows the function least only under its lower-case name.
#include "dao/acct/AcctDao.h"
#include "dao/acct/dashboardConditions.h"
#include "dao/acct/dashboardQuery.h"
#include "dao/utils/sql.h"

namespace dao {
namespace {

using dashboard::Filter;
using dashboard::IsSessionTime;
using dashboard::NameColumn;
using Items = absl::StatusOr<std::vector<ItemGraphSingle>>;

// The condition with the NAS filter fills the template's one slot.
Items getAverageByPeriod(db::clickhouse::Pool& pool, SqlTemplate<1> sql, const Filter& filter) {
  return dashboard::QueryItems(pool, dashboard::FillTemplate(sql, dashboard::PeriodCondition(filter)),
                               NameColumn::kText);
}

// No NAS filter; the row's name is read as an integer.
Items getAverageValueByPeriod(db::clickhouse::Pool& pool, SqlTemplate<2> sql, Filter filter,
                              domains::Column field) {
  filter.nasIP = {};
  return dashboard::QueryItems(pool, dashboard::FillTemplate(sql, field, dashboard::PeriodCondition(filter)),
                               NameColumn::kInteger);
}

// The NAS filter, and the column in the template's first slot.
Items getAverageUserByPeriod(db::clickhouse::Pool& pool, SqlTemplate<2> sql, const Filter& filter,
                             domains::Column field) {
  return dashboard::QueryItems(pool, dashboard::FillTemplate(sql, field, dashboard::PeriodCondition(filter)),
                               NameColumn::kText);
}

}  // namespace

// The inner query counts the distinct devices per date and the outer one averages those counts per
// weekday, numbered from 1 for Monday to 7 for Sunday. Two Mondays with 10 and 20 devices give 15.
// A date without sessions has no inner row, so it does not lower the mean, and a weekday without
// sessions is missing from the list. A session belongs to the date it started on.
Items AcctDao::GetAverageOnlineUsersByDayOfWeek(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                const std::string& nasIP, models::SsidType ssidtype) const {
  return getAverageByPeriod(
      *DB,
      "select toDayOfWeek(a.day), avg(a.online) from (select toDate(acctstarttime) as day, "
      "uniq(callingstationid)  as online from radacct where %s group by day) as a group by toDayOfWeek(a.day)",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// The inner grouping uses toStartOfHour, which keeps the date: 09:00 on two dates gives two rows,
// and 4 and 8 devices average to 6. Grouping by toHour there would merge the dates before the mean
// is taken.
Items AcctDao::GetAverageOnlineUsersByHourOfDay(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                const std::string& nasIP, models::SsidType ssidtype) const {
  return getAverageByPeriod(
      *DB,
      "select toHour(a.hour), avg(a.online) from (select toStartOfHour(acctstarttime) as hour, "
      "uniq(callingstationid) as online from radacct where %s group by hour) as a group by toHour(a.hour)",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// Counts sessions where GetAverageOnlineUsersByDayOfWeek counts devices: a device that connects
// three times on a date adds 3 here and 1 there.
Items AcctDao::GetAverageSessionByDayOfWeek(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                            const std::string& nasIP, models::SsidType ssidtype) const {
  return getAverageByPeriod(
      *DB,
      "select toDayOfWeek(a.day), avg(a.sessions) from (select toDate(acctstarttime) as day, "
      "count() as sessions  from radacct where %s group by day) as a group by toDayOfWeek(a.day)",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// The hour is that of the session's start, so a session running from 10:50 to 12:10 adds 1 to hour
// 10 and nothing to hours 11 and 12.
Items AcctDao::GetAverageSessionByHourOfDay(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                            const std::string& nasIP, models::SsidType ssidtype) const {
  return getAverageByPeriod(
      *DB,
      "select toHour(a.hour), avg(a.sessions) from (select toStartOfHour(acctstarttime) as hour, "
      "count() as sessions from radacct where %s group by hour) as a group by toHour(a.hour)",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// Groups by the stored domain and reverses its characters only for the name of the item. There is
// no limit clause, so every domain that matches is returned, largest count first. The template has
// no column slot, which is why it goes through getAverageByPeriod although nothing is averaged.
Items AcctDao::GetTopTotalSessionsByApdomain(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                             const std::string& nasIP, models::SsidType ssidtype) const {
  return getAverageByPeriod(
      *DB,
      "select reverseUTF8(acctapdomain), count() as a from radacct where %s group by acctapdomain order by a desc ",
      {starttime, endtime, apDomain, nasIP, ssidtype});
}

// The mean is taken over single sessions, so busy dates weigh more. If one Monday has one session
// of 100 and another has three of 20, the result is 160 / 4 = 40, while
// GetAverageDayValueByDayOfWeek averages the daily sums 100 and 60 to 80.
Items AcctDao::GetAverageValueByDayOfWeek(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                          domains::Column field, models::SsidType ssidtype) const {
  return getAverageValueByPeriod(
      *DB,
      "select toDayOfWeek(acctstarttime), avg(%s) from radacct where %s group by toDayOfWeek(acctstarttime) ",
      {starttime, endtime, apDomain, {}, ssidtype}, field);
}

Items AcctDao::GetAverageValueByHourOfDay(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                          domains::Column field, models::SsidType ssidtype) const {
  return getAverageValueByPeriod(
      *DB, "select toHour(acctstarttime), avg(%s) from radacct where %s group by toHour(acctstarttime) ",
      {starttime, endtime, apDomain, {}, ssidtype}, field);
}

Items AcctDao::GetAverageUserValuePerDayByDayOfWeek(int64_t starttime, int64_t endtime,
                                                    const std::string& apDomain, const std::string& nasIP,
                                                    domains::Column field, models::SsidType ssidtype) const {
  const SqlTemplate<2> sql =
      IsSessionTime(field)
          ? SqlTemplate<2>("select toDayOfWeek(a.day), avg(a.value) from (select toDate(acctstarttime) as day, "
            "least(sum(%s), 86400) as value from radacct where %s group by day, callingstationid) a "
            "group by toDayOfWeek(a.day)")
          : SqlTemplate<2>("select toDayOfWeek(a.day), avg(a.value) from (select toDate(acctstarttime) as day, "
            "sum(%s) as value from radacct where %s group by day, callingstationid) a group by toDayOfWeek(a.day)");
  return getAverageUserByPeriod(*DB, sql, {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

Items AcctDao::GetAverageUserValuePerHourByHourOfDay(int64_t starttime, int64_t endtime,
                                                     const std::string& apDomain, const std::string& nasIP,
                                                     domains::Column field, models::SsidType ssidtype) const {
  const SqlTemplate<2> sql =
      IsSessionTime(field)
          ? SqlTemplate<2>("select toHour(a.hour), avg(a.value) from (select toStartOfHour(acctstarttime) as hour, "
            "least(SUM(%s), 3600) as value from radacct where %s group by hour, callingstationid) a "
            "group by toHour(a.hour)")
          : SqlTemplate<2>("select toHour(a.hour), avg(a.value) from (select toStartOfHour(acctstarttime) as hour, "
            "sum(%s) as value from radacct where %s group by hour, callingstationid) a group by toHour(a.hour)");
  return getAverageUserByPeriod(*DB, sql, {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

// Adds up all devices of a date before averaging per weekday. Session time is not capped here,
// since the sum covers many devices: ten devices online for 10 hours each make 360000 seconds,
// rightly more than a day.
Items AcctDao::GetAverageDayValueByDayOfWeek(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                             const std::string& nasIP, domains::Column field,
                                             models::SsidType ssidtype) const {
  return getAverageUserByPeriod(
      *DB,
      "select toDayOfWeek(a.day), avg(a.value) from (select toDate(acctstarttime) as day, sum(%s) as value "
      "from radacct  where %s group by day) a group by toDayOfWeek(a.day)",
      {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

// The hourly counterpart of GetAverageDayValueByDayOfWeek: one sum per date and hour over all
// devices, then the mean per hour of day. It has no cap for the same reason.
Items AcctDao::GetAverageHourValueByByHourOfDay(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                const std::string& nasIP, domains::Column field,
                                                models::SsidType ssidtype) const {
  return getAverageUserByPeriod(
      *DB,
      "select toHour(a.hour), avg(a.value) from (select toStartOfHour(acctstarttime) as hour, sum(%s) as value "
      "from radacct where %s group by hour) a group by toHour(a.hour)",
      {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

// Ranks domains by the sum of the column, where GetTopTotalSessionsByApdomain ranks them by number
// of sessions. Sorting uses the alias of the sum, so the alias and the "order by" have to change
// together.
Items AcctDao::GetSumValuesTopByApdomain(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                         const std::string& nasIP, domains::Column field,
                                         models::SsidType ssidtype) const {
  return getAverageUserByPeriod(
      *DB, "select reverseUTF8(acctapdomain), sum(%s) as a from radacct where %s group by acctapdomain order by a desc ",
      {starttime, endtime, apDomain, nasIP, ssidtype}, field);
}

}  // namespace dao
