// The WHERE texts and bound values of the time series over radacct. No server.
#include "dao/acct/seriesConditions.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace dao {
namespace {

TEST(AccountingSeriesFilter, FiltersInOrderRoleDomainsOnlyWithoutADomain) {
  struct Case {
    std::string username, domain, ssid, nas;
    std::vector<std::string> roles;
    Sql ending;
    std::string where;
    db::BoundValues values;
  };
  const Case cases[] = {
      {"", "", "", "", {""}, Sql(), " where  acctstarttime between ? and ? ", {}},
      {"", "", "", "", {}, Sql(" and acctsessiontime > 0 "), " where  acctstarttime between ? and ?  and acctsessiontime > 0 ", {}},
      {"Ann%", "a.b", "Guest", "10.%", {"x.y"}, Sql(" and username != '' "),
       " where  acctstarttime between ? and ?  and lower(username) like ?  and domain = reverseUTF8(?)  and acctssid = ?"
       "  and nasipaddress like ?  and username != '' ",
       {std::string("ann%"), std::string("a.b"), std::string("Guest"), std::string("10.%")}},
      {"", "", "S", "", {"x.y", "", "c.d"}, Sql(),
       " where  acctstarttime between ? and ?  and acctssid = ?  and ((domain = ? or domain like ?) or (domain = ? or "
       "domain like ?))",
       {std::string("S"), std::string("y.x"), std::string("y.x.%"), std::string("d.c"), std::string("d.c.%")}},
      // A root among the role's domains lifts the domain filter.
      {"", "", "", "", {"x.y", "root"}, Sql(), " where  acctstarttime between ? and ? ", {}},
  };
  for (const Case& c : cases) {
    SeriesFilter f = accountingSeriesFilter(c.username, c.domain, c.ssid, c.nas, c.roles, c.ending);
    // The blanks where the two pieces meet are part of the expected text, so they are compared
    // joined.
    EXPECT_EQ(std::string(f.range.text()) + f.conditions.text(), c.where);
    // These are the filter's values alone; the two times of the range are bound later, by For.
    EXPECT_EQ(f.conditions.values(), c.values) << c.where;
  }
  // A bucket binds its start and its end minus one second before the filter's values.
  SeriesFilter f = accountingSeriesFilter("", "", "v", "", {}, Sql());
  // Since between includes both ends, binding 199 for the stop 200 leaves a session that starts at
  // 200 to the next bucket instead of counting it twice.
  EXPECT_EQ(f.For(100, 200).values(), (db::BoundValues{int64_t{100}, int64_t{199}, std::string("v")}));
}

TEST(TotalsFilterTail, SsidTypeThenNestedApDomainThenNas) {
  // The type is written into the text as a number, so with no other filter nothing is bound.
  Sql plain = totalsFilterTail("", "", 0);
  EXPECT_EQ(plain.text(), " and ssidtype=0");
  EXPECT_TRUE(plain.values().empty());

  // The leading dot asks for the domain and those below it. Names are matched reversed, so a name
  // below a.b begins with b.a. and a prefix pattern finds it.
  Sql full = totalsFilterTail(".a.b", "10.0.%", 1);
  EXPECT_EQ(full.text(), " and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ? ");
  EXPECT_EQ(full.values(), (db::BoundValues{std::string("b.a"), std::string("b.a.%"), std::string("10.0.%")}));

  Sql exact = totalsFilterTail("a.b", "", 2);
  EXPECT_EQ(exact.text(), " and ssidtype=2 and  (acctapdomain = ?) ");
  EXPECT_EQ(exact.values(), (db::BoundValues{std::string("b.a")}));
}

TEST(CommonStatisticFilter, InclusivePeriodOnTheChosenTimeAndRoleDomains) {
  // Unlike the series buckets, the stop is bound as given: 9 stays 9.
  Sql none = commonStatisticFilter("acctstoptime", 5, 9, {""});
  EXPECT_EQ(none.text(), " where acctstoptime between ? and ? ");
  EXPECT_EQ(none.values(), (db::BoundValues{int64_t{5}, int64_t{9}}));

  // A role domain takes in the domains below it without needing a leading dot.
  Sql one = commonStatisticFilter("acctstarttime", 5, 9, {"a.b"});
  EXPECT_EQ(one.text(), " where acctstarttime between ? and ?  and ((domain = ? or domain like ?))");
  EXPECT_EQ(one.values(), (db::BoundValues{int64_t{5}, int64_t{9}, std::string("b.a"), std::string("b.a.%")}));
}

}  // namespace
}  // namespace dao
