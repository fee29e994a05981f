// BInteger bytes to decimal text, across the widths where fixed-size arithmetic would break.
#include "cli/bigInteger.h"

#include <string>

#include "gtest/gtest.h"

namespace {

TEST(BIntegerDecimal, Table) {
  struct Case {
    std::string bytes;
    const char* decimal;
  };
  // Bytes are big-endian and unsigned: 01 00 is 256 and ff is 255, not -1. Strings holding a zero
  // byte are built with a length, as a plain literal would end at it. Eight ff bytes are the
  // largest 64-bit value, and the next row is one more.
  const Case cases[] = {
      {"", "0"},
      {std::string(1, '\0'), "0"},
      {std::string("\x00\x00\x05", 3), "5"},
      {"\x7f", "127"},
      {"\xff", "255"},
      {std::string("\x01\x00", 2), "256"},
      {"\xff\xff\xff\xff\xff\xff\xff\xff", "18446744073709551615"},
      {std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00", 9), "18446744073709551616"},
      {std::string(16, '\xff'), "340282366920938463463374607431768211455"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zarvel::cli::BIntegerDecimal(c.bytes), c.decimal) << c.decimal;
  }
}

}  // namespace
