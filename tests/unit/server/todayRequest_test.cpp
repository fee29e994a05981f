/*
 * Checks how a domain list is split: n blanks give n + 1 pieces, so " a.b " yields three.
 */
#include "server/todayRequest.h"

#include "gtest/gtest.h"

namespace server {
namespace {

TEST(SplitDomains, SingleBlanksSeparateAndEmptyPiecesStay) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitDomains(""), V{""});
  EXPECT_EQ(SplitDomains("a.b"), V{"a.b"});
  EXPECT_EQ(SplitDomains("a.b c.d"), (V{"a.b", "c.d"}));
  EXPECT_EQ(SplitDomains("a.b  c.d"), (V{"a.b", "", "c.d"}));
  EXPECT_EQ(SplitDomains(" a.b "), (V{"", "a.b", ""}));
  // A tab does not separate; it stays inside the piece.
  EXPECT_EQ(SplitDomains("a.b\tc.d"), V{"a.b\tc.d"});
}

}  // namespace
}  // namespace server
