/*
 * Checks the filters and whole queries that select accounting records by account, domain, SSID and
 * time, down to exact text and typed values. The functions share their inputs but not their
 * reading of a domain: some reverse it before binding, others bind it as given and let
 * reverseUTF8() do it in the database, and they differ on wildcards, blanks and roots. Several
 * tables therefore run the same input through more than one function side by side. Request text
 * may reach a query only as a bound value.
 */
#include "dao/acct/entityFilters.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "gtest/gtest.h"
#include "support/typedValues.h"

namespace dao {
namespace {

std::vector<std::string> Rendered(const Sql& f) { return RenderBoundValues(f.values()); }

// Every value has its placeholder, and none of the request's text is SQL text.
void ExpectOnlyBound(const Sql& f, const std::string& requestText) {
  EXPECT_EQ(static_cast<size_t>(std::count(f.text().begin(), f.text().end(), '?')), f.values().size()) << f.text();
  // A single character, such as the root's dot, is too short to tell request text from the SQL's
  // own.
  if (requestText.size() > 1) {
    EXPECT_EQ(f.text().find(requestText), std::string::npos) << f.text();
  }
}

TEST(EntityFilters, QuestionMarkEscapeIsTheOneCharacterWildcard) {
  // After C++ unescaping the first input is a\?b\?, and both pairs become an underscore. The
  // second shows what stays: a bare question mark, a backslash before another letter, and the
  // first of two backslashes, since only the one touching the question mark belongs to the pair.
  EXPECT_EQ(questionMarksToUnderscores("a\\?b\\?"), "a_b_");
  EXPECT_EQ(questionMarksToUnderscores("a?b\\c\\\\?"), "a?b\\c\\_");
}

TEST(EntityFilters, SsidGroupDomainForms) {
  struct Case {
    std::string domain;
    std::vector<std::string> values;
  };
  // For .a.b the dot is dropped and two values are bound, a.b and %.a.b. The wildcard stands in
  // front because the database reverses the whole text, making it b.a.%, which matches the domains
  // below in their stored, reversed form. Outer blanks are ignored here.
  const Case cases[] = {
      {"", {""}},                                   // LIKE '': only the empty domain
      {"  ", {""}},
      {".", {}},                                    // roots: every domain
      {" .net ", {}},
      {".a.b", {"a.b", "%.a.b"}},                   // nested, reversed by the database
      {" .a.b", {"a.b", "%.a.b"}},
      {".a.%", {".a.%"}},                           // a wildcard makes it a pattern
      {"\\?a.b", {"_a.b"}},
      {"o'hara.b", {"o'hara.b"}},
  };
  for (const Case& c : cases) {
    const Sql f = ssidGroupFilter(c.domain, 0, 0);
    EXPECT_EQ(Rendered(f), c.values) << c.domain;
    EXPECT_EQ(f.text().rfind(" where ", 0), 0u) << f.text();
    ExpectOnlyBound(f, c.domain);
  }
  EXPECT_EQ(Rendered(ssidGroupFilter(".", 10, 20)), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(Rendered(ssidGroupFilter(".", 0, 20)), std::vector<std::string>{"20"});
}

TEST(EntityFilters, AccountCountAndListDifferOnWildcards) {
  struct Case {
    std::string username;
    std::string domain;
    std::vector<std::string> count;
    std::vector<std::string> list;
  };
  // Count reverses a nested domain itself, .a.b giving b.a and b.a.%, while the list binds a.b and
  // %.a.b for the database to reverse. Count also keeps the escape \? as it stands, where the list
  // turns it into an underscore. With a wildcard, .a.% is still nested for the count: a.% reversed
  // is %.a, and %.a.% covers what lies below.
  const Case cases[] = {
      {"", "", {}, {}},
      {"", ".b", {}, {}},                                                // a root
      {"Al\\?ce", "", {"al\\?ce"}, {"al_ce"}},
      {"", "a.b", {"a.b"}, {"a.b"}},                                     // count: equality, list: LIKE
      {"", ".a.b", {"b.a", "b.a.%"}, {"a.b", "%.a.b"}},                  // count reverses it here
      {"", ".a.%", {"%.a", "%.a.%"}, {".a.%"}},                          // nested for the count only
      {"", "%.a.b", {"%.a.b"}, {"%.a.b"}},
      {"", "\\?.a.b", {"\\?.a.b"}, {"_.a.b"}},
  };
  for (const Case& c : cases) {
    const Sql count = buildAccountingListWhereCause(c.username, c.domain, 0, 0);
    const Sql list = accountingListFilter(c.username, c.domain, 0, 0);
    EXPECT_EQ(Rendered(count), c.count) << c.username << " / " << c.domain;
    EXPECT_EQ(Rendered(list), c.list) << c.username << " / " << c.domain;
    ExpectOnlyBound(count, c.domain);
    ExpectOnlyBound(list, c.domain);
    // With nothing to filter by, the count gets no text at all, not even a bare where.
    EXPECT_EQ(count.text().empty(), c.count.empty());
  }
  const Sql timed = accountingListFilter("u", "", 10, 20);
  EXPECT_EQ(Rendered(timed), (std::vector<std::string>{"u", "10", "20"}));
  EXPECT_EQ(timed.text().rfind(" where ", 0), 0u);
  EXPECT_EQ(buildAccountingListWhereCause("", "", 0, 20).text().rfind(" where ", 0), 0u);
}

// The exact texts and typed values the filters send (support/typedValues.h).
using testsupport::TypedValues;

TEST(EntityFilters, ExactTextsAndValues) {
  struct Sent {
    std::string where, values;
  };
  struct Case {
    std::string username, domain;
    int64_t starttime, stoptime;
    Sent ssidGroup, count, list;
  };
  // The time bounds are half open, from starttime up to but not including stoptime, and a bound of
  // 0 leaves out its clause. The input " .a.b " shows a difference in trimming: the SSID group
  // filter strips the blanks, sees the leading dot and binds a.b and %.a.b. Count and list do not,
  // so the text starts with a blank, is not taken as nested and is bound whole, blanks included.
  const Case cases[] = {
      {"", "", 0, 0,
       {R"sql( where domain like reverseUTF8(?) )sql", "s"},
       {R"sql()sql", ""},
       {R"sql()sql", ""}},
      {"", ".", 10, 20,
       {R"sql( where (1)  and  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "I10|I20"},
       {R"sql( where  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "I10|I20"},
       {R"sql( where  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "I10|I20"}},
      {"", " .a.b ", 10, 0,
       {R"sql( where (domain = reverseUTF8(?) or domain like reverseUTF8(?))  and  (acctstarttime >= ? ) )sql", "sa.b|s%.a.b|I10"},
       {R"sql( where  (domain = reverseUTF8(?))  and  (acctstarttime >= ? ) )sql", "s .a.b |I10"},
       {R"sql( where  (domain like reverseUTF8(?))  and  (acctstarttime >= ? ) )sql", "s .a.b |I10"}},
      {"", ".a.%", 0, 20,
       {R"sql( where domain like reverseUTF8(?)  and  (acctstarttime < ? ) )sql", "s.a.%|I20"},
       {R"sql( where  ( domain = ? or domain like ? )  and  (acctstarttime < ? ) )sql", "s%.a|s%.a.%|I20"},
       {R"sql( where  (domain like reverseUTF8(?))  and  (acctstarttime < ? ) )sql", "s.a.%|I20"}},
      {"", "o'hara\\?.b", 0, 0,
       {R"sql( where domain like reverseUTF8(?) )sql", "so'hara_.b"},
       {R"sql( where  (domain = reverseUTF8(?)) )sql", "so'hara\\?.b"},
       {R"sql( where  (domain like reverseUTF8(?)) )sql", "so'hara_.b"}},
      {"Al\\?ce", "", 0, 0,
       {R"sql( where domain like reverseUTF8(?) )sql", "s"},
       {R"sql( where (lower(username) like ?) )sql", "sal\\?ce"},
       {R"sql( where (lower(username) like ? ) )sql", "sal_ce"}},
      {"", ".b", 5, 6,
       {R"sql( where (1)  and  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "I5|I6"},
       {R"sql( where  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "I5|I6"},
       {R"sql( where  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "I5|I6"}},
      {"U%", ".a.b", 10, 20,
       {R"sql( where (domain = reverseUTF8(?) or domain like reverseUTF8(?))  and  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "sa.b|s%.a.b|I10|I20"},
       {R"sql( where (lower(username) like ?)  and  ( domain = ? or domain like ? )  and  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "su%|sb.a|sb.a.%|I10|I20"},
       {R"sql( where (lower(username) like ? )  and  ( domain = reverseUTF8(?) or domain like reverseUTF8(?) )  and  (acctstarttime >= ? )  and  (acctstarttime < ? ) )sql", "su%|sa.b|s%.a.b|I10|I20"}},
      {"", "a.b", 0, 0,
       {R"sql( where domain like reverseUTF8(?) )sql", "sa.b"},
       {R"sql( where  (domain = reverseUTF8(?)) )sql", "sa.b"},
       {R"sql( where  (domain like reverseUTF8(?)) )sql", "sa.b"}},
      {"", "\\?.a.b", 1, 0,
       {R"sql( where domain like reverseUTF8(?)  and  (acctstarttime >= ? ) )sql", "s_.a.b|I1"},
       {R"sql( where  (domain = reverseUTF8(?))  and  (acctstarttime >= ? ) )sql", "s\\?.a.b|I1"},
       {R"sql( where  (domain like reverseUTF8(?))  and  (acctstarttime >= ? ) )sql", "s_.a.b|I1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username + " / " + c.domain);
    const Sql group = ssidGroupFilter(c.domain, c.starttime, c.stoptime);
    EXPECT_EQ(group.text(), c.ssidGroup.where);
    EXPECT_EQ(TypedValues(group.values()), c.ssidGroup.values);
    const Sql count = buildAccountingListWhereCause(c.username, c.domain, c.starttime, c.stoptime);
    EXPECT_EQ(count.text(), c.count.where);
    EXPECT_EQ(TypedValues(count.values()), c.count.values);
    const Sql list = accountingListFilter(c.username, c.domain, c.starttime, c.stoptime);
    EXPECT_EQ(list.text(), c.list.where);
    EXPECT_EQ(TypedValues(list.values()), c.list.values);
  }
}

TEST(EntityFilters, AccountTopUsersAndSessionsExactTexts) {
  struct Case {
    Sql filter;
    std::string where, values;
  };
  // Lowering works beyond ASCII, as ИВАН becomes иван. An empty domain is compared as a value by
  // singleAccountFilter() but means every domain to topUsersFilter(), which also applies its stop
  // to acctstoptime rather than acctstarttime and writes no where. Values follow the SQL, not the
  // arguments: sessionsFilter() takes user, station, domain, times and type, yet binds 10, 20, 2,
  // then the domain's two, the user and the station.
  const Case cases[] = {
      {singleAccountFilter("ИВАН", "a.b", 0, 0),
       R"sql( where (lower(username) = ?) and (domain = reverseUTF8(?)) )sql", "sиван|sa.b"},
      {singleAccountFilter("u", "", 10, 20),
       R"sql( where (lower(username) = ?) and (domain = reverseUTF8(?))  and ( acctstarttime >= ? )  and ( acctstarttime < ? ) )sql", "su|s|I10|I20"},
      {topUsersFilter("", 0, 0, 0),
       R"sql((1) and username !='' and ssidtype=0)sql", ""},
      {topUsersFilter(".a.b", 10, 20, 1),
       R"sql( (domain = ? or domain like ?)  and  (acctstarttime >= ? )  and  (acctstoptime < ? )  and username !='' and ssidtype=1)sql", "sb.a|sb.a.%|I10|I20"},
      {topUsersFilter("a.b", 0, 20, 2),
       R"sql( (domain = ?)  and  (acctstoptime < ? )  and username !='' and ssidtype=2)sql", "sb.a|I20"},
      {accessPointsQuery("a.b", 0, 0, "", ""),
       R"sql(select nasipaddress, acctapid, count(), uniq(callingstationid), uniq(lower(username), domain), sum(acctinputoctets), sum(acctoutputoctets), sum(outputpacketlost) from radacct where  (acctapdomain = reverseUTF8(?))  group by nasipaddress, acctapid)sql", "sa.b"},
      // The SSID counts only with both its parts.
      {accessPointsQuery("a.b", 10, 0, "wifi", ""),
       R"sql(select nasipaddress, acctapid, count(), uniq(callingstationid), uniq(lower(username), domain), sum(acctinputoctets), sum(acctoutputoctets), sum(outputpacketlost) from radacct where  (acctapdomain = reverseUTF8(?)) and (acctstarttime >= ? )  group by nasipaddress, acctapid)sql", "sa.b|I10"},
      {accessPointsQuery("", 10, 20, "wifi", "c.d"),
       R"sql(select nasipaddress, acctapid, count(), uniq(callingstationid), uniq(lower(username), domain), sum(acctinputoctets), sum(acctoutputoctets), sum(outputpacketlost) from radacct where  (acctapdomain = reverseUTF8(?)) and (acctstarttime >= ? ) and (acctstarttime < ? ) and (acctssid = ?) and (domain = reverseUTF8(?)) group by nasipaddress, acctapid)sql", "s|I10|I20|swifi|sc.d"},
      {sessionsFilter("", "", "", 10, 20, 0),
       R"sql( acctstarttime between ? and ?  and ssidtype = ? )sql", "I10|I20|I0"},
      {sessionsFilter("ИВАН", "aa:bb", ".a.b", 10, 20, 2),
       R"sql( acctstarttime between ? and ?  and ssidtype = ?  and  (acctapdomain = ? or acctapdomain like ?)  and lower(username) = ?  and callingstationid = ? )sql", "I10|I20|I2|sb.a|sb.a.%|sиван|saa:bb"},
      {ssidTypeStatisticQuery("", 10, 20),
       R"sql(SELECT ssidtype, uniq(callingstationid), uniq(lower(username)), SUM(acctinputoctets), SUM(acctoutputoctets) FROM radacct WHERE  acctstarttime between ? and ?  GROUP BY ssidtype)sql", "I10|I20"},
      {ssidTypeStatisticQuery(".a.b", 10, 20),
       R"sql(SELECT ssidtype, uniq(callingstationid), uniq(lower(username)), SUM(acctinputoctets), SUM(acctoutputoctets) FROM radacct WHERE  acctstarttime between ? and ?  and  (acctapdomain = ? or acctapdomain like ?)  GROUP BY ssidtype)sql", "I10|I20|sb.a|sb.a.%"},
      {ssidTypeStatisticQuery("a.b", 10, 20),
       R"sql(SELECT ssidtype, uniq(callingstationid), uniq(lower(username)), SUM(acctinputoctets), SUM(acctoutputoctets) FROM radacct WHERE  acctstarttime between ? and ?  and  (acctapdomain = ?)  GROUP BY ssidtype)sql", "I10|I20|sb.a"},
      {ssidTypeStatisticQuery(".root", 10, 20),
       R"sql(SELECT ssidtype, uniq(callingstationid), uniq(lower(username)), SUM(acctinputoctets), SUM(acctoutputoctets) FROM radacct WHERE  acctstarttime between ? and ?  and (1) GROUP BY ssidtype)sql", "I10|I20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.filter.text(), c.where);
    EXPECT_EQ(TypedValues(c.filter.values()), c.values) << c.where;
  }
}


// The AP-domain tree, per node and in one statement: the exact texts and values sent.
TEST(EntityFilters, ApDomainTreeExactTextsAndValues) {
  // The parenthesis around the domain condition is left open. A case closes it at once for the
  // node alone, or first adds the LIKE that takes in the domains below it.
  const std::string node =
      "select uniq(callingstationid), uniq(lower(username), domain), count(), sum(acctinputoctets), "
      "sum(acctoutputoctets), sum(outputpacketlost), uniq(nasipaddress, ifNull(acctapid, '')) "
      "from radacct where (acctapdomain = reverseUTF8(?) ";
  // Cases put the opening with its list of placeholders, one per node, in front of this. The inner
  // select groups by stored domain and keeps uniqState() states instead of numbers, so uniqMerge()
  // can join them per node without counting a device twice when it was seen in two domains. The
  // trailing where 1 lets the conditions that follow start with and.
  const std::string tree =
      "])) as names select uniqMerge(macs), uniqMerge(accounts), sum(connections), sum(inputOctets), "
      "sum(outputOctets), sum(lost), uniqMerge(aps), node from (select acctapdomain as stored, "
      "uniqState(callingstationid) as macs, uniqState(lower(username), domain) as accounts, "
      "count() as connections, sum(acctinputoctets) as inputOctets, sum(acctoutputoctets) as outputOctets, "
      "sum(outputpacketlost) as lost, uniqState(nasipaddress, ifNull(acctapid, '')) as aps "
      "from radacct where 1 ";
  // node is a position in names, counted from 1, rather than a domain. A stored domain that
  // matches no name gets an empty array, and array join drops its row.
  const std::string exact =
      " group by acctapdomain) array join arrayFilter(i -> stored = names[i], arrayEnumerate(names)) as node "
      "where length(stored) >= 0 group by node";
  // A stored domain counts for each name above it. With names b.a and b.a.c, a stored b.a.c equals
  // the second and starts with b.a., so it adds to both. The added dot keeps b.ab from counting
  // under b.a.
  const std::string nested =
      " group by acctapdomain) array join arrayFilter(i -> stored = names[i] or "
      "startsWith(stored, concat(names[i], '.')), arrayEnumerate(names)) as node where length(stored) >= 0 "
      "group by node";
  const std::string time = " and (acctstarttime >= ?) and (acctstarttime < ?) ";
  // The domain stands before the SSID in the text, so its value goes first, although
  // apDomainTreeConditions() takes the SSID first.
  const std::string ssid = " and (domain = reverseUTF8(?)) and (acctssid = ?) ";

  struct Case {
    Sql sql;
    std::string text, values;
  };
  const Sql none = apDomainTreeConditions(0, 0, "", "");
  const Sql both = apDomainTreeConditions(10, 20, "wifi", "c.d");
  const Case cases[] = {
      {none, "", ""},
      // Time only with both bounds, the SSID only with both its parts.
      {apDomainTreeConditions(10, 0, "wifi", ""), "", ""},
      {apDomainTreeConditions(0, 20, "", "c.d"), "", ""},
      {apDomainTreeConditions(10, 20, "", ""), time, "I10|I20"},
      {apDomainTreeConditions(0, 0, "wifi", "c.d"), ssid, "sc.d|swifi"},
      {both, time + ssid, "I10|I20|sc.d|swifi"},
      {apDomainNodeQuery("a.b", false, none), node + ") ", "sa.b"},
      {apDomainNodeQuery("", false, both), node + ") " + time + ssid, "s|I10|I20|sc.d|swifi"},
      {apDomainNodeQuery("a_%.b", true, both), node + " or acctapdomain like reverseUTF8(?)) " + time + ssid,
       "sa_%.b|s%.a_\\%\\.b|I10|I20|sc.d|swifi"},
      {apDomainTreeQuery({""}, false, none), "with (select arrayMap(x -> reverseUTF8(x), [?" + tree + exact, "s"},
      {apDomainTreeQuery({"a.b", "c.a.b", "?"}, true, both),
       "with (select arrayMap(x -> reverseUTF8(x), [?, ?, ?" + tree + time + ssid + nested,
       "sa.b|sc.a.b|s?|I10|I20|sc.d|swifi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sql.text(), c.text);
    EXPECT_EQ(TypedValues(c.sql.values()), c.values) << c.text;
  }
}

}  // namespace
}  // namespace dao
