/*
 * Checks the SQL for statistics over radstat as plain strings, without a database.
 * radstatWhereTail gives the filter text and the values for its placeholders; radstatTimeValues
 * puts the two period bounds in front of those values, because the time condition comes first in
 * the queries. The series queries take the tail directly, while the averages and the total take
 * the condition that radstatRangeWhere makes from it. Placeholders bind by position, so text and
 * values must keep the same order.
 */
#include "dao/stat/radstatQueries.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace dao {
namespace {

// The same condition that getSsidTypeFilter gives for a hotspot with its flag set, led by an "and"
// so that it can follow a time condition.
constexpr char kCreatedHotspot[] = " and ssidtype=0 and (category='hotspot' or category='bras' or category='pms')";

TEST(RadstatWhereTail, FiltersInOrderWithTheirValues) {
  struct Case {
    models::SsidType type;
    bool update;
    std::string apDomain;
    std::string nasIP;
    std::string text;
    std::vector<std::string> values;
  };
  // Domains are bound with their labels reversed, so that sub-domains share a prefix: .a.b becomes
  // b.a for the domain itself and b.a.% for those below it. The .root case filters nothing: it
  // yields the constant (1) and binds no value.
  const Case cases[] = {
      // Created hotspot users are only those of the three registration categories; updates are
      // counted whatever the category.
      {models::kHotspot, false, "", "", kCreatedHotspot, {}},
      {models::kHotspot, true, "", "", " and ssidtype=0", {}},
      {models::kEnterprise, false, "", "", " and ssidtype=1", {}},
      {models::kEquipment, true, "", "", " and ssidtype=2", {}},
      // A leading dot takes the sub-domains too; without it, the one domain.
      {models::kEnterprise, false, ".a.b", "", " and ssidtype=1 and  (apdomain = ? or apdomain like ?) ",
       {"b.a", "b.a.%"}},
      {models::kEnterprise, false, "a.b", "", " and ssidtype=1 and  (apdomain = ?) ", {"b.a"}},
      {models::kEnterprise, false, ".root", "", " and ssidtype=1 and (1)", {}},
      // The NAS pattern is bound unchanged, after the domain values.
      {models::kEnterprise, true, ".a.b", "10.0.%'", " and ssidtype=1 and  (apdomain = ? or apdomain like ?)  and nasipaddress like ? ",
       {"b.a", "b.a.%", "10.0.%'"}},
      {models::kEquipment, true, "", "10.0.0.1", " and ssidtype=2 and nasipaddress like ? ", {"10.0.0.1"}},
  };
  for (const Case& c : cases) {
    const RadstatFilter f = radstatWhereTail(c.type, c.update, c.apDomain, c.nasIP);
    EXPECT_EQ(f.text, c.text) << c.apDomain << " / " << c.nasIP;
    EXPECT_EQ(f.values, c.values) << c.apDomain << " / " << c.nasIP;
  }
}

TEST(RadstatTimeValues, TimesAreLocalWallClockTextsBeforeTheFilterValues) {
  testsupport::ZoneScope zone("Europe/Moscow");  // UTC+3 in 1970
  const db::BoundValues values = radstatTimeValues(0, 86399, {"b.a", "10.%"});
  const db::BoundValues want = {std::string("1970-01-01 03:00:00"), std::string("1970-01-02 02:59:59"),
                                std::string("b.a"), std::string("10.%")};
  EXPECT_EQ(values, want);
}

// The series ranges are half-open: a row dated exactly at the second bound is left out, so
// adjoining periods do not count it twice.
TEST(RadstatQueries, SeriesTexts) {
  EXPECT_EQ(registeredUsersCountQuery(false, " and ssidtype=1"),
            "select count(*) from radstat where create_date>=? and create_date<?  and ssidtype=1");
  EXPECT_EQ(registeredUsersCountQuery(true, " and ssidtype=1"),
            "select count(*) from radstat where user_update_date>=? and user_update_date<?  and ssidtype=1");
  EXPECT_EQ(authTypeCountQuery(false, " and ssidtype=1"),
            "select count(*), auth_type from radstat where auth_type IS NOT NULL and create_date >= ? and "
            "create_date < ?  and ssidtype=1 group by auth_type");
  EXPECT_EQ(authTypeCountQuery(true, " and ssidtype=1"),
            "select count(*), auth_type from radstat where auth_type IS NOT NULL and user_update_date >= ? and  "
            "user_update_date < ?  and ssidtype=1 group by auth_type");
}

TEST(RadstatQueries, DiagramTexts) {
  // Here "between" includes both bounds, unlike the series conditions. The flag must be the same
  // for radstatRangeWhere and averageQuery, or rows would be filtered by one date column and
  // grouped by the other.
  const std::string created = radstatRangeWhere(false, " and ssidtype=1");
  const std::string updated = radstatRangeWhere(true, " and ssidtype=1");
  EXPECT_EQ(created, "create_date between ? and ? and ssidtype=1");
  EXPECT_EQ(updated, "user_update_date between ? and ? and ssidtype=1");

  // The inner query counts rows per calendar day and the outer one averages those counts per
  // weekday: two Mondays with 4 and 6 rows give 5. A day without rows makes no inner row, so it
  // does not lower the average.
  EXPECT_EQ(averageQuery(RadstatAverage::kDayOfWeek, false, created),
            "select DAYOFWEEK(a.day), AVG(a.created) FROM (select DATE(create_date) as day, count(*) as created "
            "from radstat where create_date between ? and ? and ssidtype=1 group by day) as a group by "
            "DAYOFWEEK(a.day)");
  EXPECT_EQ(averageQuery(RadstatAverage::kDayOfWeek, true, updated),
            "select DAYOFWEEK(a.day), AVG(a.updated) FROM (select DATE(user_update_date) as day, count(*) as "
            "updated from radstat where user_update_date between ? and ? and ssidtype=1 group by day) as a "
            "group by DAYOFWEEK(a.day)");
  // The inner key keeps the date beside the hour, so 10 o'clock on two days gives two counts to
  // average, not one sum.
  EXPECT_EQ(averageQuery(RadstatAverage::kHourOfDay, false, created),
            "select HOUR(a.hour), AVG(a.created) FROM (select DATE_FORMAT(create_date, '%Y-%m-%d %H') as hour, "
            "count(*) as created from radstat where create_date between ? and ? and ssidtype=1 group by hour) "
            "as a group by HOUR(a.hour)");
  EXPECT_EQ(averageQuery(RadstatAverage::kHourOfDay, true, updated),
            "select HOUR(a.hour), AVG(a.updated) FROM (select DATE_FORMAT(user_update_date, '%Y-%m-%d %H') as "
            "hour, count(*) as updated from radstat where user_update_date between ? and ? and ssidtype=1 "
            "group by hour) as a group by HOUR(a.hour)");

  EXPECT_EQ(totalQuery(created), "select count(*) from radstat where create_date between ? and ? and ssidtype=1");
}

TEST(RadstatQueries, GroupByNamesEveryColumnFromTheFixedSet) {
  struct Case {
    RadstatGroupColumn column;
    const char* name;
  };
  const Case cases[] = {
      {RadstatGroupColumn::kDevType, "dev_type"},       {RadstatGroupColumn::kDevOs, "dev_os"},
      {RadstatGroupColumn::kDevBrowser, "dev_browser"}, {RadstatGroupColumn::kDevVendor, "dev_vendor"},
      {RadstatGroupColumn::kPortalLang, "portal_lang"}, {RadstatGroupColumn::kAuthType, "auth_type"},
  };
  for (const Case& c : cases) {
    // A short marker is enough for the condition, as it is copied into the query unchanged.
    EXPECT_EQ(groupByQuery(c.column, "W"),
              std::string("select concat(") + c.name + "), count(*) from radstat where W group by " + c.name);
  }
}

}  // namespace
}  // namespace dao
