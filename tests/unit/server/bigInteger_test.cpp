/*
 * Pins the byte form of big integers in BInteger: the magnitude, highest byte first, with zero as
 * no bytes at all. One test fixes the exact bytes, the other reads them back.
 */
#include "server/bigInteger.h"

#include <string>

#include "gtest/gtest.h"

namespace server {
namespace {

using boost::multiprecision::cpp_int;

TEST(ToBInteger, BigEndianMagnitudeWithoutLeadingZeros) {
  struct Case {
    std::string value;  // decimal
    std::string bytes;
  };
  // Values with zero bytes need an explicit length, as a plain literal would end at the first one:
  // 256 is 01 00.
  const Case cases[] = {
      {"0", ""},
      {"1", std::string("\x01", 1)},
      {"255", "\xFF"},
      {"256", std::string("\x01\x00", 2)},
      {"65535", "\xFF\xFF"},
      {"65536", std::string("\x01\x00\x00", 3)},
      {"18446744073709551615", std::string(8, '\xFF')},
      {"18446744073709551616", "\x01" + std::string(8, '\0')},  // 2^64
      {"-5", ""},                                             // negative: sent as 0
      {"-18446744073709551616", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToBInteger(cpp_int(c.value)).value(), c.bytes) << c.value;
  }
}

TEST(FromBInteger, ReadsWhatToBIntegerWrites) {
  // Takes 201 bits, so a path through a 64-bit integer would lose it.
  const cpp_int big = (cpp_int(1) << 200) + 12345;
  for (const cpp_int& v : {cpp_int(0), cpp_int(1), cpp_int(128), cpp_int(256), big}) {
    EXPECT_EQ(FromBInteger(ToBInteger(v)), v) << v;
  }
  BInteger message;
  message.set_value(std::string("\x00\x80", 2));  // a leading zero byte is still read
  EXPECT_EQ(FromBInteger(message), 128);
  EXPECT_EQ(FromBInteger(BInteger()), 0);
}

}  // namespace
}  // namespace server
