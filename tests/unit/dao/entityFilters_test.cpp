/*
 * Checks the filters for SSID groups and for the account count and account list. Each turns
 * request text and an optional time range into SQL with bound values. The count and the list read
 * the same domain in different ways, so they are run side by side on the same rows.
 */
#include "dao/acct/entityFilters.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "gtest/gtest.h"

namespace dao {
namespace {

// Renders numbers as text too, so one list can hold both names and time bounds.
std::vector<std::string> Rendered(const AccountingFilter& f) { return RenderBoundValues(f.values); }

// Every value has its placeholder, and none of the request's text is SQL text.
void ExpectOnlyBound(const AccountingFilter& f, const std::string& requestText) {
  EXPECT_EQ(static_cast<size_t>(std::count(f.where.begin(), f.where.end(), '?')), f.values.size()) << f.where;
  // Empty text or a single character such as "." may occur in the SQL by chance, so only longer
  // texts are searched for.
  if (requestText.size() > 1) {
    EXPECT_EQ(f.where.find(requestText), std::string::npos) << f.where;
  }
}

TEST(EntityFilters, QuestionMarkEscapeIsTheOneCharacterWildcard) {
  EXPECT_EQ(questionMarksToUnderscores("a\\?b\\?"), "a_b_");
  // Only a backslash directly before a question mark is replaced. Of the two backslashes near the
  // end the first stays and the second goes with the mark, while a bare question mark is left
  // alone.
  EXPECT_EQ(questionMarksToUnderscores("a?b\\c\\\\?"), "a?b\\c\\_");
}

TEST(EntityFilters, SsidGroupDomainForms) {
  struct Case {
    std::string domain;
    std::vector<std::string> values;
  };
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
    AccountingFilter f = ssidGroupFilter(c.domain, 0, 0);
    EXPECT_EQ(Rendered(f), c.values) << c.domain;
    EXPECT_EQ(f.where.rfind(" where ", 0), 0u) << f.where;
    ExpectOnlyBound(f, c.domain);
  }
  // A bound of zero means no limit on that side and binds nothing, as the next check shows for the
  // start.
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
  // The count keeps "\?" as it is and the list turns it into "_"; both lower-case the name. For
  // ".a.%" the count drops the dot and reverses the rest to "%.a", while the list uses the whole
  // text as a pattern.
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
    AccountingFilter count = buildAccountingListWhereCause(c.username, c.domain, 0, 0);
    AccountingFilter list = accountingListFilter(c.username, c.domain, 0, 0);
    EXPECT_EQ(Rendered(count), c.count) << c.username << " / " << c.domain;
    EXPECT_EQ(Rendered(list), c.list) << c.username << " / " << c.domain;
    ExpectOnlyBound(count, c.domain);
    ExpectOnlyBound(list, c.domain);
    // With nothing to filter the count's clause must be empty, not a bare "where".
    EXPECT_EQ(count.where.empty(), c.count.empty());
  }
  AccountingFilter timed = accountingListFilter("u", "", 10, 20);
  EXPECT_EQ(Rendered(timed), (std::vector<std::string>{"u", "10", "20"}));
  EXPECT_EQ(timed.where.rfind(" where ", 0), 0u);
  // A time bound alone must still open the clause with "where", even though no name or domain
  // comes before it.
  EXPECT_EQ(buildAccountingListWhereCause("", "", 0, 20).where.rfind(" where ", 0), 0u);
}

}  // namespace
}  // namespace dao
