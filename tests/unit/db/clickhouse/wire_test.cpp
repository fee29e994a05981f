/*
 * Checks the primitive encodings under the packets: varints, length-prefixed strings and
 * fixed-width little-endian numbers. Put functions append to a string and a Reader takes the
 * values back in the same order, each read naming its field for use in errors. Input that ends
 * early must be told apart from input that can never be valid, which is DataLoss. The last test
 * feeds the Reader through a refill callback instead of a complete buffer.
 */
#include "db/clickhouse/wire.h"

#include <gtest/gtest.h>

#include <limits>

#include "unit/db/clickhouse/bytes.h"

namespace db::clickhouse::wire {
namespace {

using chtest::FromHex;
using chtest::ToHex;

struct VarintCase {
  uint64_t value;
  std::string_view hex;
};

// Seven bits go into each byte, lowest first, with the high bit set while more follow: 300 is 44 +
// 2*128, so ac 02. 127 and 128 sit on either side of the step to two bytes, and the largest 64-bit
// value needs ten.
constexpr VarintCase kVarints[] = {
    {0, "00"},
    {1, "01"},
    {127, "7f"},
    {128, "8001"},
    {300, "ac02"},
    {54401, "81a903"},  // the client revision as the server sees it in the Hello
    {54412, "8ca903"},  // the 18.16 server's revision
    {std::numeric_limits<uint32_t>::max(), "ffffffff0f"},
    {std::numeric_limits<uint64_t>::max(), "ffffffffffffffffff01"},
};

TEST(Varint, EncodesAndDecodesKnownValues) {
  for (const VarintCase& c : kVarints) {
    std::string out;
    PutVarUInt(out, c.value);
    EXPECT_EQ(ToHex(out), c.hex) << c.value;
    Reader in(out);
    absl::StatusOr<uint64_t> back = in.VarUInt("v");
    ASSERT_TRUE(back.ok()) << c.value << ": " << back.status();
    EXPECT_EQ(*back, c.value);
    EXPECT_EQ(in.Buffered(), 0u);
  }
}

TEST(Varint, EveryProperPrefixIsTruncated) {
  for (const VarintCase& c : kVarints) {
    std::string bytes = FromHex(c.hex);
    // One-byte values are cut only to empty input. Longer ones end on a byte whose high bit
    // promises another.
    for (size_t n = 0; n < bytes.size(); ++n) {
      Reader in(bytes.substr(0, n));
      absl::StatusOr<uint64_t> v = in.VarUInt("v");
      EXPECT_TRUE(IsTruncated(v.status())) << c.hex << " cut at " << n << ": " << v.status();
    }
  }
}

// Nine bytes hold 63 bits, so the tenth may add only one more: 01 is the largest it can be, and 02
// would be bit 64. The eleven-byte case adds up to zero and is refused for its length alone.
TEST(Varint, RejectsOverlongAndOverflowingEncodings) {
  const std::string_view cases[] = {
      "ffffffffffffffffff02",    // the tenth byte carries bits past 64
      "8080808080808080808000",  // eleven bytes
  };
  for (std::string_view hex : cases) {
    Reader in(FromHex(hex));
    absl::StatusOr<uint64_t> v = in.VarUInt("v");
    EXPECT_TRUE(absl::IsDataLoss(v.status())) << hex << ": " << v.status();
  }
}

TEST(String, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  std::string out;
  PutString(out, all);
  // An empty string right behind the first shows that the Reader stopped exactly at the end of the
  // 256 bytes.
  PutString(out, "");
  Reader in(out);
  EXPECT_EQ(in.String("a").value(), all);
  EXPECT_EQ(in.String("b").value(), "");
}

// No body follows the length, so a Reader that went on to fetch it would report truncation.
// DataLoss proves that the limit is checked first, before a hostile or corrupt length can cost
// memory.
TEST(String, LengthOverTheLimitFailsBeforeReadingTheBody) {
  std::string out;
  PutVarUInt(out, kMaxStringSize + 1);
  Reader in(out);
  absl::StatusOr<std::string> s = in.String("column name");
  EXPECT_TRUE(absl::IsDataLoss(s.status())) << s.status();
  EXPECT_NE(std::string(s.status().message()).find("column name"), std::string::npos);
}

TEST(String, TruncatedBodyNamesTheField) {
  // The length says five bytes, but only "abc" follows.
  Reader in(FromHex("05616263"));
  absl::StatusOr<std::string> s = in.String("exception: message");
  EXPECT_TRUE(IsTruncated(s.status()));
  EXPECT_NE(std::string(s.status().message()).find("exception: message"), std::string::npos);
}

TEST(Fixed, LittleEndianBothWays) {
  std::string out;
  PutFixed<int32_t>(out, -1);
  PutFixed<uint64_t>(out, 0x0102030405060708ull);
  PutFixed<double>(out, 1.5);
  // 1.5 is 3ff8000000000000 as an IEEE 754 double, so its two nonzero bytes come last.
  EXPECT_EQ(ToHex(out), "ffffffff" "0807060504030201" "000000000000f83f");
  Reader in(out);
  EXPECT_EQ(in.Fixed<int32_t>("a").value(), -1);
  EXPECT_EQ(in.Fixed<uint64_t>("b").value(), 0x0102030405060708ull);
  EXPECT_EQ(in.Fixed<double>("c").value(), 1.5);
}

// Handing over one byte per call makes every value straddle refills, including the three-byte
// length 100000 and the varint after the string.
TEST(Refill, PullsBytesOneAtATimeAcrossValues) {
  std::string source;
  PutString(source, std::string(100000, 'x'));
  PutVarUInt(source, 54412);
  size_t pos = 0;
  Reader in([&](std::string& buffer) {
    // The source's own status has to reach the caller of the read that found nothing left.
    if (pos == source.size()) return absl::UnavailableError("end of stream");
    buffer.push_back(source[pos++]);
    return absl::OkStatus();
  });
  EXPECT_EQ(in.String("s").value().size(), 100000u);
  EXPECT_EQ(in.VarUInt("v").value(), 54412u);
  EXPECT_TRUE(absl::IsUnavailable(in.Byte("next").status()));
}

}  // namespace
}  // namespace db::clickhouse::wire
