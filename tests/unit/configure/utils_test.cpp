/*
 * Checks the strict text conversions to booleans and 64-bit integers, and the cut from 64 to 32
 * bits. Parsers return a status or a value, so each test looks at the status before it reads the
 * value.
 */
#include "configure/utils.h"

#include "gtest/gtest.h"

namespace configure {
namespace {

TEST(ConfigureConversions, Booleans) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) {
    auto v = ParseBool(t);
    ASSERT_TRUE(v.ok()) << t;
    EXPECT_TRUE(*v) << t;
  }
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    auto v = ParseBool(f);
    ASSERT_TRUE(v.ok()) << f;
    EXPECT_FALSE(*v) << f;
  }
  // Only the listed spellings count: mixed case such as "tRUE" and surrounding blanks are refused.
  for (const char* bad : {"", "yes", "no", "tRUE", " true", "2", "on"}) {
    EXPECT_FALSE(ParseBool(bad).ok()) << bad;
  }
}

TEST(ConfigureConversions, Integers) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  // The rows include both ends of the 64-bit range and the first value past each, which must fail
  // and not wrap.
  const Case cases[] = {
      {"0", true, 0},
      {"9070", true, 9070},
      {"+5", true, 5},
      {"-0", true, 0},
      {"-9999192", true, -9999192},
      {"9223372036854775807", true, 9223372036854775807},
      {"-9223372036854775808", true, -9223372036854775807 - 1},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"12abc", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"0x10", false, 0},
      {"1_000", false, 0},
      {"1e3", false, 0},
      {"-912notAString", false, 0},
  };
  for (const Case& c : cases) {
    auto v = ParseInt64(c.text);
    EXPECT_EQ(v.ok(), c.ok) << '"' << c.text << '"';
    // Reading the value of a failed result would abort the test program.
    if (v.ok() && c.ok) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

// The low 32 bits are read as signed: 4294967295 has all of them set and gives -1, while
// 2147483648 has only the top one and gives the smallest int32_t.
TEST(ConfigureConversions, LowBits) {
  EXPECT_EQ(LowBits32(4294967297), 1);
  EXPECT_EQ(LowBits32(4294967295), -1);
  EXPECT_EQ(LowBits32(2147483648), -2147483647 - 1);
  EXPECT_EQ(LowBits32(-9999192), -9999192);
  EXPECT_EQ(LowBits32(-4294967296), 0);
}

}  // namespace
}  // namespace configure
