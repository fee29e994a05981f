/*
 * Builds two tables that pair a printable name with a lambda calling one AcctDao dashboard method,
 * so that a test can run them all in one loop. The lambdas take the DAO and the two ends of the
 * period; the rest is fixed, with empty filters and hotspot sessions. One table holds the
 * operations that give named items, the other those that give a single number. The lambdas capture
 * nothing and get the DAO at each call, so the tables hold no database state.
 */
#include "dashboardFixture.h"

namespace dashboardtest {

using dao::AcctDao;
using models::kHotspot;

// A loop over this table covers only what is entered here: a list operation left out is skipped
// without any failure. The names serve as labels in failure messages, so they should stay
// distinct.
std::vector<ListOperation> EveryListOperation() {
  return {
      {"GetAverageOnlineUsersByDayOfWeek",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetAverageOnlineUsersByDayOfWeek(s, e, "", "", kHotspot); }},
      {"GetAverageOnlineUsersByHourOfDay",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetAverageOnlineUsersByHourOfDay(s, e, "", "", kHotspot); }},
      {"GetAverageSessionByDayOfWeek",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetAverageSessionByDayOfWeek(s, e, "", "", kHotspot); }},
      {"GetAverageSessionByHourOfDay",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetAverageSessionByHourOfDay(s, e, "", "", kHotspot); }},
      {"GetTopTotalSessionsByApdomain",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetTopTotalSessionsByApdomain(s, e, "", "", kHotspot); }},
      {"GetAverageValueByDayOfWeek",
       [](const AcctDao& d, int64_t s, int64_t e) {
         // This method takes one filter before the column, while several others take two. Filter
         // and column are both string literals here, so swapping them would still compile and put
         // the column name in the filter's place.
         return d.GetAverageValueByDayOfWeek(s, e, "", "acctinputoctets", kHotspot);
       }},
      {"GetAverageValueByHourOfDay",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetAverageValueByHourOfDay(s, e, "", "acctinputoctets", kHotspot);
       }},
      {"GetAverageUserValuePerDayByDayOfWeek/time",
       [](const AcctDao& d, int64_t s, int64_t e) {
         // Session time is capped at 86400 seconds per device and day, so this entry goes through
         // the capped form of the operation.
         return d.GetAverageUserValuePerDayByDayOfWeek(s, e, "", "", "acctsessiontime", kHotspot);
       }},
      {"GetAverageUserValuePerDayByDayOfWeek/traffic",
       [](const AcctDao& d, int64_t s, int64_t e) {
         // The same method over traffic, which has no cap. The suffix in the name tells which of
         // the two forms failed.
         return d.GetAverageUserValuePerDayByDayOfWeek(s, e, "", "", "acctoutputoctets", kHotspot);
       }},
      {"GetAverageUserValuePerHourByHourOfDay/time",
       [](const AcctDao& d, int64_t s, int64_t e) {
         // Here the cap is 3600 seconds per device and clock hour.
         return d.GetAverageUserValuePerHourByHourOfDay(s, e, "", "", "acctsessiontime", kHotspot);
       }},
      {"GetAverageUserValuePerHourByHourOfDay/traffic",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetAverageUserValuePerHourByHourOfDay(s, e, "", "", "acctoutputoctets", kHotspot);
       }},
      {"GetAverageDayValueByDayOfWeek",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetAverageDayValueByDayOfWeek(s, e, "", "", "acctinputoctets", kHotspot);
       }},
      {"GetAverageHourValueByByHourOfDay",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetAverageHourValueByByHourOfDay(s, e, "", "", "acctinputoctets", kHotspot);
       }},
      {"GetSumValuesTopByApdomain",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetSumValuesTopByApdomain(s, e, "", "", "acctoutputoctets", kHotspot);
       }},
  };
}

// These operations give a bare number or an error. A period without sessions therefore cannot show
// as an empty result, as it does for the lists.
std::vector<ValueOperation> EveryValueOperation() {
  return {
      {"GetTotalUniqueUsersAtRadacct",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetTotalUniqueUsersAtRadacct(s, e, "", "", kHotspot); }},
      {"GetUniqueMacsAtRadacct",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetUniqueMacsAtRadacct(s, e, "", "", kHotspot); }},
      {"GetTotalUserMaybeReturn",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetTotalUserMaybeReturn(s, e, "", kHotspot, 86400); }},
      {"GetAverageValue",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetAverageValue(s, e, "", "acctinputoctets", kHotspot); }},
      {"GetAverageUserValuePerHour/time",
       [](const AcctDao& d, int64_t s, int64_t e) {
         // Takes one filter, unlike the per-day method below, which takes two.
         return d.GetAverageUserValuePerHour(s, e, "", "acctsessiontime", kHotspot);
       }},
      {"GetAverageUserValuePerHour/traffic",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetAverageUserValuePerHour(s, e, "", "acctinputoctets", kHotspot);
       }},
      {"GetSummValue",
       [](const AcctDao& d, int64_t s, int64_t e) { return d.GetSummValue(s, e, "", "", "acctoutputoctets", kHotspot); }},
      {"GetAverageUserValuePerDay/time",
       [](const AcctDao& d, int64_t s, int64_t e) {
         // Like its list counterpart by weekday, but averaged over the whole period into one
         // figure.
         return d.GetAverageUserValuePerDay(s, e, "", "", "acctsessiontime", kHotspot);
       }},
      {"GetAverageUserValuePerDay/traffic",
       [](const AcctDao& d, int64_t s, int64_t e) {
         return d.GetAverageUserValuePerDay(s, e, "", "", "acctinputoctets", kHotspot);
       }},
  };
}

}  // namespace dashboardtest
