/*
 * Pins the MySQL texts and bound values of the radstat queries without running them. A filter tail
 * made by radstatWhereTail is appended to a time range on either the creation or the update date,
 * and the count, average, total and series queries are built around the result. Placeholders are
 * positional, so values must be bound in the order their conditions appear, with times ahead of
 * filter values. Times are bound as local clock texts, so tests that check them set the time zone
 * first.
 */
#include "dao/stat/radstatQueries.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/typedValues.h"
#include "support/zoneScope.h"

namespace dao {
namespace {

// It starts with " and" because it continues a where clause that already has a condition. The
// brackets keep the three or-ed categories together; without them the and would bind to the first
// one only.
constexpr char kCreatedHotspot[] = " and ssidtype=0 and (category='hotspot' or category='bras' or category='pms')";

// The order is fixed: SSID type, category, domain, then NAS address. The type is written into the
// text as a number, so only the domain and the NAS pattern appear among the values.
TEST(RadstatWhereTail, FiltersInOrderWithTheirValues) {
  struct Case {
    models::SsidType type;
    bool update;
    // Empty adds no condition. Otherwise the domain is bound reversed, which turns "everything
    // below a.b" into a prefix search, b.a.%; the dot before the % keeps out a name such as b.ax.
    // The root with a leading dot becomes (1), which holds for any row and binds nothing.
    std::string apDomain;
    // Empty adds no condition. One case ends in a quote to show that the character stays in the
    // bound value and does not reach the SQL text.
    std::string nasIP;
    std::string text;
    std::vector<std::string> values;
  };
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
    const Sql f = radstatWhereTail(c.type, c.update, c.apDomain, c.nasIP);
    EXPECT_EQ(f.text(), c.text) << c.apDomain << " / " << c.nasIP;
    EXPECT_EQ(f.values(), db::BoundValues(c.values.begin(), c.values.end())) << c.apDomain << " / " << c.nasIP;
  }
}

TEST(RadstatTimeValues, TimesAreLocalWallClockTextsBeforeTheFilterValues) {
  // The zone must be set before radstatTimes runs, as the times are turned into text there. Second
  // 0 becomes 03:00:00, and 86399, which is 23:59:59 in UTC, becomes 02:59:59 on the next day.
  testsupport::ZoneScope zone("Europe/Moscow");  // UTC+3 in 1970
  Sql query = radstatTimes("? ?", 0, 86399);
  // Append puts its values behind those already held, just as its text goes behind the existing
  // text, so the two times stay matched to the first two placeholders.
  query.Append(Sql::Of(" ? ?", std::string("b.a"), std::string("10.%")));
  const db::BoundValues values = query.values();
  const db::BoundValues want = {std::string("1970-01-01 03:00:00"), std::string("1970-01-02 02:59:59"),
                                std::string("b.a"), std::string("10.%")};
  EXPECT_EQ(values, want);
}

// The ranges include the start and leave out the end, so a row exactly on the edge between two
// neighbouring buckets is counted once, in the later one. Only texts are compared here; the times
// passed as 0 do not show in them.
TEST(RadstatQueries, SeriesTexts) {
  EXPECT_EQ(registeredUsersCountQuery(false, 0, 0, Sql(" and ssidtype=1")).text(),
            "select count(*) from radstat where create_date>=? and create_date<?  and ssidtype=1");
  EXPECT_EQ(registeredUsersCountQuery(true, 0, 0, Sql(" and ssidtype=1")).text(),
            "select count(*) from radstat where user_update_date>=? and user_update_date<?  and ssidtype=1");
  // Without the IS NOT NULL condition, group by would return one more row that gathers the users
  // with no auth_type.
  EXPECT_EQ(authTypeCountQuery(false, 0, 0, Sql(" and ssidtype=1")).text(),
            "select count(*), auth_type from radstat where auth_type IS NOT NULL and create_date >= ? and "
            "create_date < ?  and ssidtype=1 group by auth_type");
  // Unlike the creation text, this one has two blanks after the "and" that precedes the second
  // date condition, and the comparison is exact.
  EXPECT_EQ(authTypeCountQuery(true, 0, 0, Sql(" and ssidtype=1")).text(),
            "select count(*), auth_type from radstat where auth_type IS NOT NULL and user_update_date >= ? and  "
            "user_update_date < ?  and ssidtype=1 group by auth_type");
}

TEST(RadstatQueries, DiagramTexts) {
  // Unlike the series ranges, between includes its end, so the end passed in must be the last
  // moment to count. The result has no "where" of its own, because the queries below place it
  // after theirs.
  const Sql created = radstatRangeWhere(false, 0, 0, Sql(" and ssidtype=1"));
  const Sql updated = radstatRangeWhere(true, 0, 0, Sql(" and ssidtype=1"));
  EXPECT_EQ(created.text(), "create_date between ? and ? and ssidtype=1");
  EXPECT_EQ(updated.text(), "user_update_date between ? and ? and ssidtype=1");

  // The inner query counts rows per calendar day and the outer one averages those counts by
  // weekday: two Mondays with 10 and 20 users give 15. A day without rows is missing from the
  // inner result rather than counted as 0, so a third, empty Monday leaves the average at 15, not
  // 10.
  EXPECT_EQ(averageQuery(RadstatAverage::kDayOfWeek, false, created).text(),
            "select DAYOFWEEK(a.day), AVG(a.created) FROM (select DATE(create_date) as day, count(*) as created "
            "from radstat where create_date between ? and ? and ssidtype=1 group by day) as a group by "
            "DAYOFWEEK(a.day)");
  // The flag picks the date column that is grouped, while the where part brings its own, so both
  // must be built for the same kind of date.
  EXPECT_EQ(averageQuery(RadstatAverage::kDayOfWeek, true, updated).text(),
            "select DAYOFWEEK(a.day), AVG(a.updated) FROM (select DATE(user_update_date) as day, count(*) as "
            "updated from radstat where user_update_date between ? and ? and ssidtype=1 group by day) as a "
            "group by DAYOFWEEK(a.day)");
  // The inner key keeps the date along with the hour, so 13:00 on two days makes two counts for
  // HOUR() to bring together. Grouping by the bare hour would add the days up first and leave
  // nothing to average.
  EXPECT_EQ(averageQuery(RadstatAverage::kHourOfDay, false, created).text(),
            "select HOUR(a.hour), AVG(a.created) FROM (select DATE_FORMAT(create_date, '%Y-%m-%d %H') as hour, "
            "count(*) as created from radstat where create_date between ? and ? and ssidtype=1 group by hour) "
            "as a group by HOUR(a.hour)");
  EXPECT_EQ(averageQuery(RadstatAverage::kHourOfDay, true, updated).text(),
            "select HOUR(a.hour), AVG(a.updated) FROM (select DATE_FORMAT(user_update_date, '%Y-%m-%d %H') as "
            "hour, count(*) as updated from radstat where user_update_date between ? and ? and ssidtype=1 "
            "group by hour) as a group by HOUR(a.hour)");

  // The total takes the same where part as the averages, so they cover the same rows.
  EXPECT_EQ(totalQuery(created).text(), "select count(*) from radstat where create_date between ? and ? and ssidtype=1");
}

// A column name cannot be bound as a value, so callers choose it through an enum, and no text of
// theirs ends up as a column.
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
    // The name must appear both in concat and in group by; for kDevOs the text is "select
    // concat(dev_os), count(*) from radstat where W group by dev_os".
    EXPECT_EQ(groupByQuery(c.column, Sql("W")).text(),
              std::string("select concat(") + c.name + "), count(*) from radstat where W group by " + c.name);
  }
}

// The exact statement of the radstat series, text and typed values (support/typedValues.h).
TEST(RadstatQueries, SeriesStatementExactly) {
  // The bucket edges are bound as local clock texts, so without a fixed zone the pinned values
  // would depend on the machine.
  testsupport::ZoneScope zone("UTC");
  // The first list is even and needs only the offset 0. The second is uneven and has a gap from
  // 250 to 300, which becomes slot 3 of 6, and needs the offsets -1, 0 and 1. A row at second 420
  // gets the guess 420 div 100 + 1 = 5, is tried against slots 4, 5 and 6, and the date conditions
  // keep only slot 4, from 00:05:00 to 00:07:40. The last edge has no lead(), so its end is null
  // and no row joins it.
  const std::vector<std::vector<Bucket>> lists = {{{0, 60}, {60, 120}, {120, 180}},
                                                 {{0, 100}, {100, 250}, {300, 460}, {460, 500}, {500, 700}}};
  struct Case {
    int list;
    bool update, byAuthType;
    std::string text, values;
  };
  // The values run as the text does: the offsets and the edges as JSON arrays, the first edge, the
  // number added before the division, the step, the slot count, the two ends of the range, then
  // the filter values. The text is the same for both lists, because the number of buckets changes
  // only what is inside the JSON and the numbers.
  const Case cases[] = {
      {0, false, false,
       R"sql(select b.k, count(*) from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(create_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and create_date >= b.s and create_date < b.e where create_date >= ? and create_date < ?  and ssidtype=0 and (category='hotspot' or category='bras' or category='pms') and  (apdomain = ? or apdomain like ?)  group by b.k)sql",
       R"sql(s[0]|s["1970-01-01 00:00:00","1970-01-01 00:01:00","1970-01-01 00:02:00","1970-01-01 00:03:00"]|s1970-01-01 00:00:00|I0|I60|I3|s1970-01-01 00:00:00|s1970-01-01 00:03:00|sb.a|sb.a.%)sql"},
      {0, false, true,
       R"sql(select b.k, count(*), auth_type from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(create_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and create_date >= b.s and create_date < b.e where auth_type IS NOT NULL and create_date >= ? and create_date < ?  and ssidtype=0 and (category='hotspot' or category='bras' or category='pms') group by b.k, auth_type)sql",
       R"sql(s[0]|s["1970-01-01 00:00:00","1970-01-01 00:01:00","1970-01-01 00:02:00","1970-01-01 00:03:00"]|s1970-01-01 00:00:00|I0|I60|I3|s1970-01-01 00:00:00|s1970-01-01 00:03:00)sql"},
      {0, true, false,
       R"sql(select b.k, count(*) from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(user_update_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and user_update_date >= b.s and user_update_date < b.e where user_update_date >= ? and user_update_date < ?  and ssidtype=2 and  (apdomain = ? or apdomain like ?)  and nasipaddress like ?  group by b.k)sql",
       R"sql(s[0]|s["1970-01-01 00:00:00","1970-01-01 00:01:00","1970-01-01 00:02:00","1970-01-01 00:03:00"]|s1970-01-01 00:00:00|I0|I60|I3|s1970-01-01 00:00:00|s1970-01-01 00:03:00|sb.a|sb.a.%|s10.%)sql"},
      {0, true, true,
       R"sql(select b.k, count(*), auth_type from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(user_update_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and user_update_date >= b.s and user_update_date < b.e where auth_type IS NOT NULL and user_update_date >= ? and user_update_date < ?  and ssidtype=2 and nasipaddress like ?  group by b.k, auth_type)sql",
       R"sql(s[0]|s["1970-01-01 00:00:00","1970-01-01 00:01:00","1970-01-01 00:02:00","1970-01-01 00:03:00"]|s1970-01-01 00:00:00|I0|I60|I3|s1970-01-01 00:00:00|s1970-01-01 00:03:00|s10.%)sql"},
      {1, false, false,
       R"sql(select b.k, count(*) from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(create_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and create_date >= b.s and create_date < b.e where create_date >= ? and create_date < ?  and ssidtype=0 and (category='hotspot' or category='bras' or category='pms') and  (apdomain = ? or apdomain like ?)  group by b.k)sql",
       R"sql(s[-1,0,1]|s["1970-01-01 00:00:00","1970-01-01 00:01:40","1970-01-01 00:04:10","1970-01-01 00:05:00","1970-01-01 00:07:40","1970-01-01 00:08:20","1970-01-01 00:11:40"]|s1970-01-01 00:00:00|I0|I100|I6|s1970-01-01 00:00:00|s1970-01-01 00:11:40|sb.a|sb.a.%)sql"},
      {1, false, true,
       R"sql(select b.k, count(*), auth_type from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(create_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and create_date >= b.s and create_date < b.e where auth_type IS NOT NULL and create_date >= ? and create_date < ?  and ssidtype=0 and (category='hotspot' or category='bras' or category='pms') group by b.k, auth_type)sql",
       R"sql(s[-1,0,1]|s["1970-01-01 00:00:00","1970-01-01 00:01:40","1970-01-01 00:04:10","1970-01-01 00:05:00","1970-01-01 00:07:40","1970-01-01 00:08:20","1970-01-01 00:11:40"]|s1970-01-01 00:00:00|I0|I100|I6|s1970-01-01 00:00:00|s1970-01-01 00:11:40)sql"},
      {1, true, false,
       R"sql(select b.k, count(*) from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(user_update_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and user_update_date >= b.s and user_update_date < b.e where user_update_date >= ? and user_update_date < ?  and ssidtype=2 and  (apdomain = ? or apdomain like ?)  and nasipaddress like ?  group by b.k)sql",
       R"sql(s[-1,0,1]|s["1970-01-01 00:00:00","1970-01-01 00:01:40","1970-01-01 00:04:10","1970-01-01 00:05:00","1970-01-01 00:07:40","1970-01-01 00:08:20","1970-01-01 00:11:40"]|s1970-01-01 00:00:00|I0|I100|I6|s1970-01-01 00:00:00|s1970-01-01 00:11:40|sb.a|sb.a.%|s10.%)sql"},
      {1, true, true,
       R"sql(select b.k, count(*), auth_type from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for ordinality, s varchar(19) path '$')) as t) as b on b.k = greatest(least(((to_seconds(user_update_date) - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and user_update_date >= b.s and user_update_date < b.e where auth_type IS NOT NULL and user_update_date >= ? and user_update_date < ?  and ssidtype=2 and nasipaddress like ?  group by b.k, auth_type)sql",
       R"sql(s[-1,0,1]|s["1970-01-01 00:00:00","1970-01-01 00:01:40","1970-01-01 00:04:10","1970-01-01 00:05:00","1970-01-01 00:07:40","1970-01-01 00:08:20","1970-01-01 00:11:40"]|s1970-01-01 00:00:00|I0|I100|I6|s1970-01-01 00:00:00|s1970-01-01 00:11:40|s10.%)sql"},
  };
  for (const Case& c : cases) {
    // The filter changes with the flags: creation uses type 0 and no NAS pattern, updates use type
    // 2 with one, and the domain is left out when grouping by auth_type. The bound values at the
    // end of the cases therefore number two, none, three and one.
    const Sql tail = radstatWhereTail(c.update ? 2 : 0, c.update, c.byAuthType ? "" : ".a.b", c.update ? "10.%" : "");
    const Sql s = radstatSeriesStatement(c.update, c.byAuthType, tail, radstatBucketList(lists[c.list]));
    EXPECT_EQ(s.text(), c.text);
    // The text is given as the message since it tells the flag combinations apart; the list can be
    // read from the values printed on a mismatch.
    EXPECT_EQ(testsupport::TypedValues(s.values()), c.values) << c.text;
  }
  // No bucket can hold a row: no statement.
  EXPECT_TRUE(radstatSeriesStatement(false, false, radstatWhereTail(0, false, "", ""), radstatBucketList({{60, 60}}))
                  .empty());
}

}  // namespace
}  // namespace dao
