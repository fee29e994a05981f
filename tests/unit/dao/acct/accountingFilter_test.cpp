/*
 * Checks the condition that putAccountingFilterWithDomains() builds from an SSID, a list of
 * domains and a guest flag, and how RenderBoundValues() prints bound values. The filter travels as
 * SQL text with ? placeholders plus a separate list of values, matched by position. The tests
 * therefore compare both halves, their counts and the order of the clauses.
 */
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "gtest/gtest.h"

namespace dao {
namespace {

std::vector<std::string> Texts(const db::BoundValues& values) {
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(std::get<std::string>(v));
  return out;
}

TEST(AccountingFilter, DomainsSsidAndGuest) {

  struct Case {
    std::string ssid;
    std::vector<std::string> domains;
    bool guest;
    std::string where;
    std::vector<std::string> values;
  };
  // Domains are bound spelled backwards: a.b gives b.a for itself and b.a.% for the domains below
  // it. They come before the SSID, and a root in the list drops the filter for its neighbours too.
  // A case with an empty where leaves the text to the general checks below.
  const Case cases[] = {
      {"", {}, false, " where username != ''", {}},
      {"Guest", {}, true, " where acctssid = ? and username = ''", {"Guest"}},
      {"", {""}, false, " where username != ''", {}},  // an empty request domain
      {"", {"a.b", "", "c.d"}, false, "",
       {"b.a", "b.a.%", "d.c", "d.c.%"}},
      {"S", {"a.b"}, false, "", {"b.a", "b.a.%", "S"}},
      {"S", {"a.b", "root"}, true, " where acctssid = ? and username = ''", {"S"}},  // root: no domain filter
      {"it's", {"o'hara.x"}, false, "", {"x.arah'o", "x.arah'o.%", "it's"}},
  };
  for (const Case& c : cases) {
    const Sql filter = putAccountingFilterWithDomains(c.ssid, c.domains, c.guest);
    const std::string& where = filter.text();
    EXPECT_EQ(Texts(filter.values()), c.values) << c.ssid;
    if (!c.where.empty()) {
      EXPECT_EQ(where, c.where) << c.ssid;
    }
    // Every value has its placeholder, and the request text never reaches the SQL.
    EXPECT_EQ(static_cast<size_t>(std::count(where.begin(), where.end(), '?')), c.values.size()) << where;
    for (const std::string& domain : c.domains) {
      if (!domain.empty()) {
        EXPECT_EQ(where.find(domain), std::string::npos) << where;
      }
    }
    if (!c.ssid.empty()) {
      EXPECT_EQ(where.find(c.ssid), std::string::npos) << where;
    }
    EXPECT_EQ(where.rfind(" where ", 0), 0u) << where;
    EXPECT_NE(where.find(c.guest ? "username = ''" : "username != ''"), std::string::npos) << where;
  }

}

TEST(AccountingFilter, DomainClauseComesFirst) {
  // The expected order is also the order of the values, b.a, b.a.% and S, so moving a clause alone
  // would bind a value to the wrong column.
  const Sql filter = putAccountingFilterWithDomains("S", {"a.b"}, false);
  const std::string& where = filter.text();
  size_t domain = where.find("domain = ?");
  size_t ssid = where.find("acctssid = ?");
  size_t user = where.find("username != ''");
  ASSERT_NE(domain, std::string::npos);
  EXPECT_LT(domain, ssid);
  EXPECT_LT(ssid, user);
  EXPECT_NE(where.find(" and acctssid = ? and username != ''"), std::string::npos) << where;
}

TEST(BoundValueRendering, TextsAndNumbers) {
  // The lowest int64_t is written as a subtraction because 9223372036854775808 does not fit the
  // type before the minus applies.
  db::BoundValues values = {std::string("a b"), int64_t{-9223372036854775807 - 1}, uint32_t{4294967295u}};
  EXPECT_EQ(RenderBoundValues(values),
            (std::vector<std::string>{"a b", "-9223372036854775808", "4294967295"}));
}

}  // namespace
}  // namespace dao
