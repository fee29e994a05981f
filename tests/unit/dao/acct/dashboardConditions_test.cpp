/*
 * Checks how the dashboard's queries are put together from a Filter: PeriodCondition() gives the
 * time range and the filters, TailCondition() the filters alone, and FillTemplate() and
 * AppendTail() join them to a query's text. Each Sql carries its values beside the text, listed in
 * the order of the placeholders. A piece added to the text must therefore add its values at the
 * same place in the list. The cases compare exact texts, so blanks count as well.
 */
#include "dao/acct/dashboardConditions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace dao::dashboard {
namespace {

size_t Placeholders(const std::string& sql) { return static_cast<size_t>(std::count(sql.begin(), sql.end(), '?')); }

// Every value has its placeholder: the client refuses a query whose counts differ.
void ExpectBalanced(const Sql& q) { EXPECT_EQ(Placeholders(q.text()), q.values().size()) << q.text(); }

TEST(DashboardConditions, PeriodAndTailShareTheirFilters) {
  struct Case {
    const char* apDomain;
    const char* nasIP;
    models::SsidType ssidtype;
    std::string filters;  // what follows the period condition
    db::BoundValues values;
  };
  // A domain without a leading dot means that domain alone: hall.hotel.net is bound as
  // ten.letoh.llah and compared for equality. With the dot, .hotel.net also takes in the domains
  // below it, through the pattern ten.letoh.%. An ssidtype of 7 falls back to 0.
  const Case cases[] = {
      {"", "", models::kHotspot, " and ssidtype=0", {int64_t{100}, int64_t{200}}},
      {"", "", models::kEnterprise, " and ssidtype=1", {int64_t{100}, int64_t{200}}},
      {"", "", models::kEquipment, " and ssidtype=2", {int64_t{100}, int64_t{200}}},
      {"", "", 7, " and ssidtype=0", {int64_t{100}, int64_t{200}}},
      {"hall.hotel.net", "", models::kHotspot, " and ssidtype=0 and  (acctapdomain = ?) ",
       {int64_t{100}, int64_t{200}, "ten.letoh.llah"}},
      {".hotel.net", "", models::kHotspot, " and ssidtype=0 and  (acctapdomain = ? or acctapdomain like ?) ",
       {int64_t{100}, int64_t{200}, "ten.letoh", "ten.letoh.%"}},
      // A root written with a leading dot, or blanks, selects every domain.
      {".net", "", models::kHotspot, " and ssidtype=0 and (1)", {int64_t{100}, int64_t{200}}},
      {"  ", "", models::kHotspot, " and ssidtype=0 and (1)", {int64_t{100}, int64_t{200}}},
      {"", "10.1.%", models::kEquipment, " and ssidtype=2 and nasipaddress like ? ",
       {int64_t{100}, int64_t{200}, "10.1.%"}},
      // The NAS pattern comes after the domain's values.
      {".hotel.net", "10.1.%", models::kHotspot,
       " and ssidtype=0 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ? ",
       {int64_t{100}, int64_t{200}, "ten.letoh", "ten.letoh.%", "10.1.%"}},
      // Quotes are data.
      {"o'hara.net", "1' or '1'='1", models::kHotspot,
       " and ssidtype=0 and  (acctapdomain = ?)  and nasipaddress like ? ",
       {int64_t{100}, int64_t{200}, "ten.arah'o", "1' or '1'='1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.apDomain) + " / " + c.nasIP);
    const Filter filter{100, 200, c.apDomain, c.nasIP, c.ssidtype};
    Sql period = PeriodCondition(filter);
    EXPECT_EQ(period.text(), " acctstarttime between ? and ? " + c.filters);
    EXPECT_EQ(period.values(), c.values);
    ExpectBalanced(period);
    // The tail binds the period to its template's own two placeholders.
    EXPECT_EQ(TailCondition(filter).text(), c.filters);
    // The template already holds the placeholders for 100 and 200, so AppendTail() adds their
    // values but no text for them. That is why its values equal those of the period condition.
    Sql tail = AppendTail("? ?", filter);
    EXPECT_EQ(tail.text(), "? ?" + c.filters);
    EXPECT_EQ(tail.values(), c.values);
  }
}

TEST(DashboardConditions, TemplatesTakeTheColumnThenTheCondition) {
  const Filter filter{100, 200, "hall.hotel.net", "10.%", models::kHotspot};
  const std::string condition = PeriodCondition(filter).text();

  Sql one = FillTemplate("select x from (select y from radacct where %s group by day) a", PeriodCondition(filter));
  EXPECT_EQ(one.text(), "select x from (select y from radacct where " + condition + " group by day) a");
  EXPECT_EQ(one.values(), PeriodCondition(filter).values());

  // The column goes in as plain SQL text and adds no value, so the values stay those of the
  // condition.
  Sql two = FillTemplate("select avg(%s) from radacct where %s ", "acctsessiontime", PeriodCondition(filter));
  EXPECT_EQ(two.text(), "select avg(acctsessiontime) from radacct where " + condition + " ");
  EXPECT_EQ(two.values(), PeriodCondition(filter).values());

  Sql tail = AppendTail("select uniq(callingstationid) from radacct where acctstarttime>=? and acctstarttime<? ",
                        filter);
  EXPECT_EQ(tail.text(),
            "select uniq(callingstationid) from radacct where acctstarttime>=? and acctstarttime<?  and ssidtype=0 "
            "and  (acctapdomain = ?)  and nasipaddress like ? ");
  // Four of each here: the template's two, one for the exact domain and one for the NAS pattern.
  ExpectBalanced(tail);
}

TEST(DashboardConditions, ReturnPeriodIsTheFirstBoundValueAndNasIsIgnored) {
  for (int64_t period : {int64_t{86400}, int64_t{0}, int64_t{-5}, INT64_MIN}) {
    // The period's placeholder stands in the select list, ahead of the where clause, so its value
    // must come first. The 10.% pattern appears in neither the text nor the values. Zero, negative
    // and lowest periods are passed on unchanged.
    Sql q = MaybeReturnQuery({100, 200, ".hotel.net", "10.%", models::kEnterprise}, period);
    EXPECT_EQ(q.text(),
              "select uniq(lower(username), domain, toString(round(toUInt64(acctstarttime)/?))) from radacct where "
              " acctstarttime between ? and ?  and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  ");
    EXPECT_EQ(q.values(), (db::BoundValues{period, int64_t{100}, int64_t{200}, "ten.letoh", "ten.letoh.%"}));
  }
}

}  // namespace
}  // namespace dao::dashboard
