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
    std::string ending;
    std::string where;
    db::BoundValues values;
  };
  // The text opens with two time placeholders, yet the values here leave them out: BucketValues
  // puts the times in front. A single domain is bound as given and reversed in SQL by reverseUTF8,
  // while role domains are bound already reversed, x.y as y.x and y.x.%. Empty role domains are
  // skipped.
  const Case cases[] = {
      {"", "", "", "", {""}, "", " where  acctstarttime between ? and ? ", {}},
      {"", "", "", "", {}, " and acctsessiontime > 0 ", " where  acctstarttime between ? and ?  and acctsessiontime > 0 ", {}},
      {"Ann%", "a.b", "Guest", "10.%", {"x.y"}, " and username != '' ",
       " where  acctstarttime between ? and ?  and lower(username) like ?  and domain = reverseUTF8(?)  and acctssid = ?"
       "  and nasipaddress like ?  and username != '' ",
       {std::string("ann%"), std::string("a.b"), std::string("Guest"), std::string("10.%")}},
      {"", "", "S", "", {"x.y", "", "c.d"}, "",
       " where  acctstarttime between ? and ?  and acctssid = ?  and ((domain = ? or domain like ?) or (domain = ? or "
       "domain like ?))",
       {std::string("S"), std::string("y.x"), std::string("y.x.%"), std::string("d.c"), std::string("d.c.%")}},
      // A root among the role's domains lifts the domain filter.
      {"", "", "", "", {"x.y", "root"}, "", " where  acctstarttime between ? and ? ", {}},
  };
  for (const Case& c : cases) {
    AccountingFilter f = accountingSeriesFilter(c.username, c.domain, c.ssid, c.nas, c.roles, c.ending);
    EXPECT_EQ(f.where, c.where);
    EXPECT_EQ(f.values, c.values) << c.where;
  }
  // "between" includes both ends, so the stop is bound one second lower: 100 to 200 becomes 100
  // and 199, and a row at 200 is left to a bucket that starts there.
  EXPECT_EQ(BucketValues(100, 200, {std::string("v")}), (db::BoundValues{int64_t{100}, int64_t{199}, std::string("v")}));
}

// The tail starts with "and" because it has to follow another condition, and its values hold no
// times. The ssidtype number is written into the text instead of being bound, so the plain case
// has no values at all.
TEST(TotalsFilterTail, SsidTypeThenNestedApDomainThenNas) {
  AccountingFilter plain = totalsFilterTail("", "", 0);
  EXPECT_EQ(plain.where, " and ssidtype=0");
  EXPECT_TRUE(plain.values.empty());

  AccountingFilter full = totalsFilterTail(".a.b", "10.0.%", 1);
  EXPECT_EQ(full.where, " and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ? ");
  EXPECT_EQ(full.values, (db::BoundValues{std::string("b.a"), std::string("b.a.%"), std::string("10.0.%")}));

  AccountingFilter exact = totalsFilterTail("a.b", "", 2);
  EXPECT_EQ(exact.where, " and ssidtype=2 and  (acctapdomain = ?) ");
  EXPECT_EQ(exact.values, (db::BoundValues{std::string("b.a")}));
}

// Unlike accountingSeriesFilter, this filter carries the time bounds in its own values, and the
// stop stays 9, not 8. Passing these values through BucketValues would add a second pair of times.
TEST(CommonStatisticFilter, InclusivePeriodOnTheChosenTimeAndRoleDomains) {
  AccountingFilter none = commonStatisticFilter("acctstoptime", 5, 9, {""});
  EXPECT_EQ(none.where, " where acctstoptime between ? and ? ");
  EXPECT_EQ(none.values, (db::BoundValues{int64_t{5}, int64_t{9}}));

  AccountingFilter one = commonStatisticFilter("acctstarttime", 5, 9, {"a.b"});
  EXPECT_EQ(one.where, " where acctstarttime between ? and ?  and ((domain = ? or domain like ?))");
  EXPECT_EQ(one.values, (db::BoundValues{int64_t{5}, int64_t{9}, std::string("b.a"), std::string("b.a.%")}));
}

}  // namespace
}  // namespace dao
