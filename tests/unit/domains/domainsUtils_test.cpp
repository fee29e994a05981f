#include "domains/domainsUtils.h"

#include <string>
#include <variant>
#include <vector>

#include "gtest/gtest.h"

namespace domains {
namespace {

using Values = std::vector<std::string>;

// A condition as its text and its values, every one of them a text.
struct Clause {
  std::string text;
  Values values;
};

Clause ClauseOf(const Sql& sql) {
  Clause clause{sql.text(), {}};
  for (const SqlValue& v : sql.values()) clause.values.push_back(std::get<std::string>(v));
  return clause;
}
constexpr const char* kFffd = "\xEF\xBF\xBD";

// Expected text for n undecodable bytes, so Fffd(2) is six bytes long.
std::string Fffd(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += kFffd;
  return out;
}

// Replacement goes byte by byte, not once per broken sequence: E2 82 before an "a" gives "a" and
// then two U+FFFD. Literals such as "a\xFF" "b" are split because a hex escape takes in every hex
// digit after it and would swallow the b.
TEST(Reverse, ReversesCodePointsAndReplacesEachInvalidByte) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a"},
      {"hotel.city.root", "toor.ytic.letoh"},
      {"отель.город", "дорог.ьлето"},
      {"a\xF0\x9F\x98\x80" "b", "b\xF0\x9F\x98\x80" "a"},  // 4-byte sequence kept whole
      {"\xE2\x82\xAC.x", "x.\xE2\x82\xAC"},                 // euro sign
      {"a\xFF" "b", "b" + Fffd(1) + "a"},                   // byte that never starts UTF-8
      {"\x80" "a", "a" + Fffd(1)},                          // lone continuation byte
      {"a\xD0", Fffd(1) + "a"},                             // sequence cut at the end
      {"\xE2\x82" "a", "a" + Fffd(2)},                      // cut in the middle: two bytes
      {"\xC0\xAF", Fffd(2)},                                // overlong "/"
      {"\xED\xA0\x80", Fffd(3)},                            // UTF-16 surrogate
      {"\xF4\x90\x80\x80", Fffd(4)},                        // above U+10FFFF
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                     // a real U+FFFD stays one
  };
  for (const Case& c : cases) {
    // PrintToString escapes unprintable bytes, so a failure on broken UTF-8 stays readable.
    EXPECT_EQ(Reverse(c.in), c.want) << "input bytes: " << ::testing::PrintToString(c.in);
  }
}

// The round trip needs valid UTF-8, because a replaced byte is lost: "a\xFF" reversed twice ends
// as "a" and U+FFFD.
TEST(Reverse, TwiceGivesBackValidText) {
  for (std::string s : {"a.b.c", "пример.рф", "x\xF0\x9F\x98\x80y.z"}) {
    EXPECT_EQ(Reverse(Reverse(s)), s);
  }
}

// A root with dot is a dot followed by at most one label, so "." and ".root" qualify while ".."
// and ".a.b" have a dot too many. A root has no dot at all, which includes the empty string and a
// single blank. Neither predicate trims: " .root" contains a dot, but not in first place, and
// fails both.
TEST(DomainPredicates, RootForms) {
  struct Case {
    const char* domain;
    bool rootWithDot;
    bool root;
  };
  const Case cases[] = {
      {"", false, true},     {".", true, false},     {".root", true, false},
      {"..", false, false},  {".a.b", false, false}, {"root", false, true},
      {"a.b", false, false}, {"a.", false, false},   {" .root", false, false},
      {" ", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRootWithDot(c.domain), c.rootWithDot) << "'" << c.domain << "'";
    EXPECT_EQ(IsRootDomain(c.domain), c.root) << "'" << c.domain << "'";
  }
}

// A backslash goes before %, _ and backslash itself. The form made before reversal puts it after
// the character instead, so that reversing brings it to the front: "a_\b" turns into "b\_a".
TEST(EscapeLike, BothOrders) {
  struct Case {
    std::string text, escaped, beforeReversal;
  };
  const Case cases[] = {
      {"", "", ""},
      {"plain.name", "plain.name", "plain.name"},
      {"%", "\\%", "%\\"},
      {"a_b%c\\d", "a\\_b\\%c\\\\d", "a_\\b%\\c\\\\d"},
      {"?*[]'\"", "?*[]'\"", "?*[]'\""},  // neither database's LIKE reads these
      {"д_ом", "д\\_ом", "д_\\ом"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeLike(c.text), c.escaped) << c.text;
    EXPECT_EQ(EscapeLikeBeforeReversal(c.text), c.beforeReversal) << c.text;
    // Reversed, the second form is the first form of the reversed text.
    EXPECT_EQ(Reverse(EscapeLikeBeforeReversal(c.text)), EscapeLike(Reverse(c.text))) << c.text;
  }
}

TEST(NestedDomainCondition, Table) {
  const Clause all{"(1)", {}};
  const std::string one = " (domain = ?) ";
  const std::string below = " (domain = ? or domain like ?) ";
  struct Case {
    std::string domain;
    Clause want;
  };
  const Case cases[] = {
      {"", all},
      {"   ", all},
      {"\t", all},
      {".", all},
      {".root", all},
      {"root", {one, {"toor"}}},  // a root without the dot is that one domain
      {"a.b", {one, {"b.a"}}},
      {".a.b", {below, {"b.a", "b.a.%"}}},
      {"..", {below, {".", "..%"}}},
      {" a.b ", {one, {" b.a "}}},     // reversed untrimmed
      {" .root", {one, {"toor. "}}},  // the blank hides the leading dot
      {".отель.город", {below, {"дорог.ьлето", "дорог.ьлето.%"}}},
      {"o'hara.c\"ty", {one, {"yt\"c.arah'o"}}},
      {"x'); drop table radacct; --.y", {one, {"y.-- ;tccadar elbat pord ;)'x"}}},
      {".a\xFF.b", {below, {"b." + Fffd(1) + "a", "b." + Fffd(1) + "a.%"}}},
      // Wildcards and backslashes of a name are its characters in the sub-domain pattern.
      {".50%_off.b\\c", {below, {"c\\b.ffo_%05", "c\\\\b.ffo\\_\\%05.%"}}},
  };
  for (const Case& c : cases) {
    const Clause got = ClauseOf(NestedDomainCondition(c.domain, "domain"));
    EXPECT_EQ(got.text, c.want.text) << "'" << c.domain << "'";
    EXPECT_EQ(got.values, c.want.values) << "'" << c.domain << "'";
  }
}

TEST(NestedDomainCondition, UsesTheGivenColumn) {
  EXPECT_EQ(NestedDomainCondition(".a.b", "acctapdomain").text(),
            " (acctapdomain = ? or acctapdomain like ?) ");
  EXPECT_EQ(NestedDomainCondition("a.b", "acctapdomain").text(), " (acctapdomain = ?) ");
}

TEST(DomainsCondition, Table) {
  const std::string part = "(domain = ? or domain like ?)";
  struct Case {
    std::vector<std::string> domains;
    Clause want;
  };
  const Case cases[] = {
      {{}, {}},
      {{"", ""}, {}},
      {{" "}, {}},            // a blank entry has no dot: a root, so no filter
      {{"a.b", "root"}, {}},  // one root lifts the filter whatever else is asked
      {{"root", "a.b"}, {}},
      {{"a.b"}, {"(" + part + ")", {"b.a", "b.a.%"}}},
      {{"a.b", "c.d"}, {"(" + part + " or " + part + ")", {"b.a", "b.a.%", "d.c", "d.c.%"}}},
      {{"", "a.b", "", "c.d"},
       {"(" + part + " or " + part + ")", {"b.a", "b.a.%", "d.c", "d.c.%"}}},
      {{" a.b\t"}, {"(" + part + ")", {"b.a", "b.a.%"}}},   // trimmed before reversing
      {{".a.b"}, {"(" + part + ")", {"b.a.", "b.a..%"}}},  // no nested meaning here
      {{"отель.город"}, {"(" + part + ")", {"дорог.ьлето", "дорог.ьлето.%"}}},
      {{"it's.a\"b"}, {"(" + part + ")", {"b\"a.s'ti", "b\"a.s'ti.%"}}},
  };
  for (const Case& c : cases) {
    const Clause got = ClauseOf(DomainsCondition("domain", c.domains));
    EXPECT_EQ(got.text, c.want.text) << ::testing::PrintToString(c.domains);
    EXPECT_EQ(got.values, c.want.values) << ::testing::PrintToString(c.domains);
  }
}

TEST(RoleDomainsCondition, PrefixesAndOnlyWhenThereIsAFilter) {
  struct Case {
    std::vector<std::string> domains;
    Clause want;
  };
  const Case cases[] = {
      {{}, {}},
      {{""}, {}},
      {{"a.b", "root"}, {}},
      {{"a.b"}, {" and ((acctapdomain = ? or acctapdomain like ?))", {"b.a", "b.a.%"}}},
  };
  for (const Case& c : cases) {
    const Clause got = ClauseOf(RoleDomainsCondition("acctapdomain", c.domains));
    EXPECT_EQ(got.text, c.want.text) << ::testing::PrintToString(c.domains);
    EXPECT_EQ(got.values, c.want.values) << ::testing::PrintToString(c.domains);
  }
}

}  // namespace
}  // namespace domains
