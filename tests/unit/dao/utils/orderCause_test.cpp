/*
 * Checks the ORDER BY and LIMIT text that GetOrderCause builds from a sort key, a direction, a
 * page size and a page number. An unknown key drops the ORDER BY part and an unknown direction
 * falls back to asc.
 */
#include "dao/utils/orderCause.h"

#include <string>

#include "gtest/gtest.h"

namespace dao {
namespace {

// The offset is count times page, with pages counted from 0: 10 and 2 give LIMIT 20, 10. Texts are
// compared exactly, so the two spaces left in front of LIMIT when there is no ORDER BY matter.
TEST(GetOrderCause, Table) {
  struct Case {
    std::string orderBy, orderType;
    uint32_t count, page;
    std::string want;
  };
  // In the last rows the product wraps at 2^32: 10 * 4294967295 leaves 4294967286, and 65536 *
  // 65536 leaves 0.
  const Case cases[] = {
      {"", "", 10, 2, "  LIMIT 20, 10"},
      {"", "", 10, 0, "  LIMIT 0, 10"},
      {"", "desc", 0, 7, "  LIMIT 0, 0"},
      {"username", "", 10, 2, " ORDER BY lower(username) asc LIMIT 20, 10"},
      {"username", "desc", 10, 2, " ORDER BY lower(username) desc LIMIT 20, 10"},
      {"username", "DeSc", 10, 2, " ORDER BY lower(username) desc LIMIT 20, 10"},
      {"username", "ASC", 10, 2, " ORDER BY lower(username) asc LIMIT 20, 10"},
      {"username", "descending", 10, 2, " ORDER BY lower(username) asc LIMIT 20, 10"},
      {"username", " desc", 10, 2, " ORDER BY lower(username) asc LIMIT 20, 10"},
      {"username", "desc; drop table radacct", 1, 0, " ORDER BY lower(username) asc LIMIT 0, 1"},
      {"domain", "desc", 5, 1, " ORDER BY domain desc LIMIT 5, 5"},
      {"sum(acctinputoctets)", "desc", 5, 1, " ORDER BY sum(acctinputoctets) desc LIMIT 5, 5"},
      {"sum(acctoutputoctets)", "", 5, 1, " ORDER BY sum(acctoutputoctets) asc LIMIT 5, 5"},
      {"sum(acctsessiontime)", "asc", 5, 1, " ORDER BY sum(acctsessiontime) asc LIMIT 5, 5"},
      {"sum(outputpacketlost)", "DESC", 5, 1, " ORDER BY sum(outputpacketlost) desc LIMIT 5, 5"},
      {"count()", "desc", 5, 1, " ORDER BY count() desc LIMIT 5, 5"},
      // Only exact keys of the fixed set sort; anything else is left out of the SQL.
      {"Username", "desc", 10, 2, "  LIMIT 20, 10"},
      {"lower(username)", "desc", 10, 2, "  LIMIT 20, 10"},
      {"username ", "desc", 10, 2, "  LIMIT 20, 10"},
      {"count(); drop table radacct", "", 10, 2, "  LIMIT 20, 10"},
      // The offset is 32-bit unsigned arithmetic.
      {"", "", 10, 4294967295u, "  LIMIT 4294967286, 10"},
      {"", "", 4294967295u, 4294967295u, "  LIMIT 1, 4294967295"},
      {"", "", 65536, 65536, "  LIMIT 0, 65536"},
  };
  for (const Case& c : cases) {
    const domains::Sql cause = GetOrderCause(c.orderBy, c.orderType, c.count, c.page);
    EXPECT_EQ(cause.text(), c.want) << "'" << c.orderBy << "' '" << c.orderType << "' " << c.count << " " << c.page;
    // The clause is complete as text, so it adds no values to bind.
    EXPECT_TRUE(cause.values().empty()) << c.want;
  }
}

}  // namespace
}  // namespace dao
