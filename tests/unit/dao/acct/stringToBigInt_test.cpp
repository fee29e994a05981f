/*
 * Checks how a text becomes an integer of unlimited size: an optional sign, an optional base
 * prefix, then digits. A text that breaks the syntax gives 0 instead of an error, so the result
 * alone does not tell it from a real zero.
 */
#include "dao/acct/stringToBigInt.h"

#include <string>

#include "gtest/gtest.h"

namespace dao {
namespace {

using boost::multiprecision::cpp_int;

TEST(SetStringToBigIntNotNull, Table) {
  struct Case {
    std::string text;
    std::string want;  // decimal
  };
  // A leading zero means octal: 017 is 1*8 + 7 = 15, while 09 gives 0 because 9 is no octal digit.
  // The long decimals pass 2^63, 2^64 and 2^128, where a fixed-width type would overflow.
  const Case cases[] = {
      {"", "0"},
      {"0", "0"},
      {"255", "255"},
      {"256", "256"},
      {"+5", "5"},
      {"-5", "-5"},
      {"-0", "0"},
      {"9223372036854775808", "9223372036854775808"},
      {"18446744073709551616", "18446744073709551616"},  // 2^64
      {"-18446744073709551617", "-18446744073709551617"},
      {"340282366920938463463374607431768211457", "340282366920938463463374607431768211457"},
      // Blanks around the number only.
      {" 0x1F ", "31"},
      {"\t\n42\r\n", "42"},
      {"12 34", "0"},
      {" ", "0"},
      {"- 5", "0"},
      // Prefixes.
      {"0x1F", "31"},
      {"0X1f", "31"},
      {"-0x1f", "-31"},
      {"0x10000000000000000", "18446744073709551616"},
      {"0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
      {"0b1010", "10"},
      {"0B11", "3"},
      {"0o17", "15"},
      {"0O17", "15"},
      {"017", "15"},
      {"00", "0"},
      {"09", "0"},
      {"0x", "0"},
      {"0b2", "0"},
      {"0o8", "0"},
      {"0xg", "0"},
      // Underscores between digits and after a prefix.
      {"1_000_000", "1000000"},
      {"0x_1F", "31"},
      {"0_17", "15"},
      {"+0b1_0", "2"},
      {"_1", "0"},
      {"1_", "0"},
      {"1__0", "0"},
      {"0x_", "0"},
      {"0x__1", "0"},
      {"0_", "0"},
      {"_", "0"},
      // Anything else.
      {"+", "0"},
      {"-", "0"},
      {"+-5", "0"},
      {"1e3", "0"},
      {"1.5", "0"},
      {"abc", "0"},
      {"12abc", "0"},
      {"\xD9\xA1\xD9\xA2", "0"},  // Arabic-Indic digits
  };
  for (const Case& c : cases) {
    // cpp_int reads a leading 0 in its own text as octal too, so the wanted values are written
    // without one.
    EXPECT_EQ(SetStringToBigIntNotNull(c.text), cpp_int(c.want)) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace dao
