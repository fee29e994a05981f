// Column decoding and the row reader's conversions, on blocks built byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db/clickhouse/block.h"
#include "db/clickhouse/result.h"
#include "unit/db/clickhouse/bytes.h"

namespace db::clickhouse {
namespace {

using chtest::FromHex;

struct ColumnBytes {
  std::string name;
  std::string type;
  std::string data;
};

// Puts the columns one after the other, each as name, type and encoded rows. The row count is not
// checked against the data, which lets tests build blocks whose parts disagree.
std::string BlockBytes(uint64_t rows, const std::vector<ColumnBytes>& columns) {
  std::string out;
  wire::PutString(out, "");
  out += FromHex("0100" "02ffffffff" "00");
  wire::PutVarUInt(out, columns.size());
  wire::PutVarUInt(out, rows);
  for (const ColumnBytes& c : columns) {
    wire::PutString(out, c.name);
    wire::PutString(out, c.type);
    out += c.data;
  }
  return out;
}

// T is given by the caller and sets the width: each value is cast to it and appended in order, so
// Fixed<uint64_t>(1, 0x600, 3) yields 24 bytes.
template <class T, class... V>
std::string Fixed(V... values) {
  std::string out;
  (wire::PutFixed<T>(out, static_cast<T>(values)), ...);
  return out;
}

std::string Strings(std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::string_view v : values) wire::PutString(out, v);
  return out;
}

// A decoding error is returned with its own status, so that tests can check the code.
absl::StatusOr<std::shared_ptr<const Block>> Decode(const std::string& bytes,
                                                    std::string_view zone = "Etc/UTC", bool shareText = false) {
  wire::Reader in(bytes);
  absl::StatusOr<Block> block =
      ReadBlock(in, DecodeContext{.server_timezone = std::string(zone),
                                  .text = shareText ? TextColumns::kShared : TextColumns::kWhole});
  if (!block.ok()) return block.status();
  // A decoder that reads too little would otherwise go unnoticed; here it turns a successful read
  // into an error.
  if (in.Buffered() != 0) return absl::InternalError("bytes left after the block");
  // Row and Result take a shared pointer to a const block, so the block is moved into one.
  return std::make_shared<const Block>(std::move(*block));
}

TEST(Columns, LowCardinalityNullableAsServersSendIt) {
  // Rows NULL, 'x', 'x', NULL: dictionary '', '', 'x' (slot 0 is NULL), indexes 0 2 2 0.
  std::string data = Fixed<uint64_t>(1, 0x600, 3) + Strings({"", "", "x"}) + Fixed<uint64_t>(4) +
                     Fixed<uint8_t>(0, 2, 2, 0);
  // Rows 1 and 2 reach 'x' through index 2. Slots 0 and 1 hold the same empty bytes, so only the
  // index tells NULL from an empty text.
  auto block = Decode(BlockBytes(4, {{"s", "LowCardinality(Nullable(String))", data}}));
  ASSERT_TRUE(block.ok()) << block.status();
  const bool nulls[] = {true, false, false, true};
  for (size_t i = 0; i < 4; ++i) {
    Row row(*block, i);
    EXPECT_EQ(row.IsNull(0).value(), nulls[i]) << i;
    if (!nulls[i]) {
      EXPECT_EQ(row.Text(0).value(), "x");
    }
  }
}

// Text columns held with each distinct value once read exactly as when held whole: repeats,
// the empty text, a value that is a prefix of another, bytes that are not UTF-8 and a long
// value; other columns of the block are untouched.
TEST(Columns, SharedTextReadsAsWholeText) {
  const std::string longText(300, 'x');
  // The list holds views, so longText has to outlive it. The length 3 is spelled out because the
  // middle byte is a NUL.
  const std::vector<std::string_view> values = {"ivan", "",       "ivan", "iva", std::string_view("\xFF\x00z", 3),
                                                "",     longText, "iva",  "ivan"};
  std::string strings;
  for (std::string_view v : values) wire::PutString(strings, v);
  std::string numbers;
  for (size_t i = 0; i < values.size(); ++i) wire::PutFixed<uint32_t>(numbers, static_cast<uint32_t>(i));
  // FixedString(2) takes two bytes a row without a length, hence 18 letters for the nine rows.
  const std::string bytes = BlockBytes(values.size(), {{"s", "String", strings},
                                                       {"n", "UInt32", numbers},
                                                       {"f", "FixedString(2)", std::string(2 * values.size(), 'a')}});
  auto whole = Decode(bytes);
  auto shared = Decode(bytes, "Etc/UTC", true);
  ASSERT_TRUE(whole.ok()) << whole.status();
  ASSERT_TRUE(shared.ok()) << shared.status();
  for (size_t i = 0; i < values.size(); ++i) {
    Row a(*whole, i), b(*shared, i);
    EXPECT_EQ(b.Text(0).value(), values[i]) << i;
    EXPECT_EQ(b.Text(0).value(), a.Text(0).value()) << i;
    EXPECT_EQ(b.Int64(1).value(), static_cast<int64_t>(i));
    EXPECT_EQ(b.Text(2).value(), "aa");
  }
  // A block cut short fails the same way either way.
  const std::string cut = bytes.substr(0, bytes.size() / 3);
  EXPECT_EQ(Decode(cut).status().code(), Decode(cut, "Etc/UTC", true).status().code());
}

// The dictionary has one entry, at index 0, so index 1 is the first one past its end and must give
// DataLoss, not a read outside the dictionary.
TEST(Columns, LowCardinalityIndexPastDictionaryIsRejected) {
  std::string data = Fixed<uint64_t>(1, 0x600, 1) + Strings({"a"}) + Fixed<uint64_t>(1) + Fixed<uint8_t>(1);
  EXPECT_TRUE(absl::IsDataLoss(Decode(BlockBytes(1, {{"s", "LowCardinality(String)", data}})).status()));
}

TEST(Columns, TextRendering) {
  struct Case {
    std::string type;
    std::string data;  // one row
    std::string text;
  };
  // A text on its own is given raw, but inside an array it is quoted and escaped: a'b stays as it
  // is, while the element a' becomes 'a\''. The data of the nullable array is its end offset 3,
  // one null flag per element, and then all three texts, the NULL one included. The sign of a NaN
  // is dropped, and a Float32 prints as 0.1 without the extra digits of a double.
  const Case cases[] = {
      {"UInt64", Fixed<uint64_t>(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {"Int8", Fixed<int8_t>(-128), "-128"},
      {"Float32", Fixed<float>(0.1f), "0.1"},
      {"Float64", Fixed<double>(NAN), "nan"},
      {"Float64", Fixed<double>(-NAN), "nan"},
      {"Float64", Fixed<double>(-INFINITY), "-inf"},
      {"String", Strings({"a'b"}), "a'b"},
      {"DateTime('Asia/Tokyo')", Fixed<uint32_t>(0), "1970-01-01 09:00:00"},
      {"DateTime", Fixed<uint32_t>(86399), "1970-01-01 23:59:59"},
      {"Date", Fixed<uint16_t>(0), "1970-01-01"},
      {"Nullable(Nothing)", Fixed<uint8_t>(1, '0'), "NULL"},
      {"Array(Nullable(String))", Fixed<uint64_t>(3) + Fixed<uint8_t>(0, 1, 0) + Strings({"a'", "", "\\"}),
       "['a\\'',NULL,'\\\\']"},
      {"Array(Date)", Fixed<uint64_t>(1) + Fixed<uint16_t>(1), "['1970-01-02']"},
      {"Array(UInt8)", Fixed<uint64_t>(0), "[]"},
  };
  for (const Case& c : cases) {
    auto block = Decode(BlockBytes(1, {{"c", c.type, c.data}}));
    ASSERT_TRUE(block.ok()) << c.type << ": " << block.status();
    Row row(*block, 0);
    absl::StatusOr<bool> null = row.IsNull(0);
    if (*null) {
      EXPECT_EQ(c.text, "NULL") << c.type;
      EXPECT_FALSE(row.Text(0).ok()) << c.type;  // a NULL is not a text
    } else {
      EXPECT_EQ(row.Text(0).value(), c.text) << c.type;
    }
  }
}

// The blocks have no rows and no column data, so the type itself has to be refused. FixedString(0)
// and a DateTime zone without quotes count as unsupported too, and the message must contain the
// type exactly as written.
TEST(Columns, UnknownTypesAreNamedInTheError) {
  const std::string_view types[] = {"Decimal(9, 2)", "UUID", "Nullable(Array(UInt8))", "DateTime(UTC)",
                                    "FixedString(0)", "LowCardinality(UInt8)", "Tuple(UInt8, String)"};
  for (std::string_view type : types) {
    absl::StatusOr<std::shared_ptr<const Block>> block = Decode(BlockBytes(0, {{"c", std::string(type), ""}}));
    EXPECT_TRUE(absl::IsUnimplemented(block.status())) << type << ": " << block.status();
    EXPECT_NE(std::string(block.status().message()).find(type), std::string::npos) << type;
  }
}

// With rows, a LowCardinality or Array column starts with numbers of its own, such as dictionary
// size or offsets. Without rows the decoder must not look for them, as it would run out of input.
TEST(Columns, ZeroRowBlockCarriesNoColumnBytes) {
  auto block = Decode(BlockBytes(0, {{"a", "LowCardinality(String)", ""}, {"b", "Array(String)", ""}}));
  ASSERT_TRUE(block.ok()) << block.status();
  EXPECT_EQ((*block)->rows, 0u);
}

TEST(Columns, RowsWithoutColumnsAreRejected) {
  // Found by the fuzzer: a row count that no column backs made a result of 2^64 empty rows.
  EXPECT_TRUE(absl::IsDataLoss(Decode(BlockBytes(uint64_t{1} << 62, {})).status()));
}

// Offsets are running totals, so each row's length is its offset minus the previous one. With 2
// followed by 1 the second length would be -1, a huge number in unsigned arithmetic.
TEST(Columns, DecreasingArrayOffsetsAreRejected) {
  std::string data = Fixed<uint64_t>(2, 1) + Fixed<uint8_t>(7, 8);
  EXPECT_TRUE(absl::IsDataLoss(Decode(BlockBytes(2, {{"a", "Array(UInt8)", data}})).status()));
}

// The stored seconds need no zone, so the block decodes and Time returns 60; the zone is needed
// only to write the value as text.
TEST(Columns, UnknownZoneFailsOnlyTheText) {
  auto block = Decode(BlockBytes(1, {{"t", "DateTime('Nowhere/Atlantis')", Fixed<uint32_t>(60)}}));
  ASSERT_TRUE(block.ok()) << block.status();
  Row row(*block, 0);
  EXPECT_EQ(row.Time(0).value(), 60);
  EXPECT_FALSE(row.Text(0).ok());
}

// The row reader: every integer accessor is range-checked, text converts only when it is a
// whole decimal number, and NULL is never a value.
struct ConversionCase {
  std::string type;
  std::string data;
  absl::StatusCode int64_code;
  int64_t int64 = 0;
  absl::StatusCode uint64_code = absl::StatusCode::kOk;
  // Serves as the expected UInt32 value as well. Values are compared only where the accessor
  // succeeds, so the 0 in failing rows is just a filler.
  uint64_t uint64 = 0;
  absl::StatusCode uint32_code = absl::StatusCode::kOk;
};

TEST(Row, IntegerConversions) {
  using C = absl::StatusCode;
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  // OutOfRange stands for a number that does not fit the asked type or is not whole, such as 2.5
  // or NaN. InvalidArgument stands for something that is no usable integer: malformed text, NULL
  // or a DateTime. The text 9223372036854775808 is 2^63, so it fails Int64 as out of range yet
  // reads as UInt64, while 18446744073709551616 is 2^64, fits neither 64-bit type and counts as
  // malformed.
  const ConversionCase cases[] = {
      {"UInt64", Fixed<uint64_t>(5), C::kOk, 5, C::kOk, 5, C::kOk},
      {"UInt64", Fixed<uint64_t>(uint64_t{1} << 63), C::kOutOfRange, 0, C::kOk, uint64_t{1} << 63, C::kOutOfRange},
      {"UInt64", Fixed<uint64_t>(uint64_t{1} << 32), C::kOk, int64_t{1} << 32, C::kOk, uint64_t{1} << 32, C::kOutOfRange},
      {"UInt32", Fixed<uint32_t>(4294967295u), C::kOk, 4294967295, C::kOk, 4294967295u, C::kOk},
      {"Int64", Fixed<int64_t>(kMin), C::kOk, kMin, C::kOutOfRange, 0, C::kOutOfRange},
      {"Int8", Fixed<int8_t>(-1), C::kOk, -1, C::kOutOfRange, 0, C::kOutOfRange},
      {"Float64", Fixed<double>(3.0), C::kOk, 3, C::kOk, 3, C::kOk},
      {"Float64", Fixed<double>(2.5), C::kOutOfRange, 0, C::kOutOfRange, 0, C::kOutOfRange},
      {"Float64", Fixed<double>(NAN), C::kOutOfRange, 0, C::kOutOfRange, 0, C::kOutOfRange},
      {"String", Strings({"123"}), C::kOk, 123, C::kOk, 123, C::kOk},
      {"String", Strings({"+5"}), C::kOk, 5, C::kOk, 5, C::kOk},
      {"String", Strings({"-0"}), C::kOk, 0, C::kOk, 0, C::kOk},
      {"String", Strings({"9223372036854775807"}), C::kOk, 9223372036854775807, C::kOk, 9223372036854775807u, C::kOutOfRange},
      {"String", Strings({"9223372036854775808"}), C::kOutOfRange, 0, C::kOk, 9223372036854775808u, C::kOutOfRange},
      {"String", Strings({"18446744073709551616"}), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
      {"String", Strings({""}), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
      {"String", Strings({" 5"}), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
      {"String", Strings({"1e3"}), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
      {"String", Strings({"-"}), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
      {"Nullable(UInt8)", Fixed<uint8_t>(1, 0), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
      {"DateTime", Fixed<uint32_t>(7), C::kInvalidArgument, 0, C::kInvalidArgument, 0, C::kInvalidArgument},
  };
  for (const ConversionCase& c : cases) {
    auto block = Decode(BlockBytes(1, {{"c", c.type, c.data}}));
    ASSERT_TRUE(block.ok()) << c.type << ": " << block.status();
    Row row(*block, 0);
    // The data may hold unprintable bytes, so a failure shows them in hex beside the type.
    SCOPED_TRACE(c.type + " " + chtest::ToHex(c.data));
    absl::StatusOr<int64_t> i64 = row.Int64(0);
    absl::StatusOr<uint64_t> u64 = row.UInt64(0);
    absl::StatusOr<uint32_t> u32 = row.UInt32(0);
    EXPECT_EQ(i64.status().code(), c.int64_code) << i64.status();
    EXPECT_EQ(u64.status().code(), c.uint64_code) << u64.status();
    EXPECT_EQ(u32.status().code(), c.uint32_code) << u32.status();
    // Reading the value of a failed StatusOr would abort the test program; a wrong status has
    // already been reported above.
    if (i64.ok()) {
      EXPECT_EQ(*i64, c.int64);
    }
    if (u64.ok()) {
      EXPECT_EQ(*u64, c.uint64);
    }
    if (u32.ok()) {
      EXPECT_EQ(*u32, c.uint64);
    }
  }
}

TEST(Row, DoubleAndTimeConversions) {
  auto block = Decode(BlockBytes(1, {{"f", "Float64", Fixed<double>(NAN)},
                                     {"t", "String", Strings({"nan"})},
                                     {"x", "String", Strings({"1.5x"})},
                                     {"u", "UInt64", Fixed<uint64_t>(uint64_t{1} << 63)},
                                     {"d", "Date", Fixed<uint16_t>(2)},
                                     {"a", "Array(UInt8)", Fixed<uint64_t>(0)}}));
  ASSERT_TRUE(block.ok()) << block.status();
  Row row(*block, 0);
  EXPECT_TRUE(std::isnan(row.Double("f").value()));
  EXPECT_TRUE(std::isnan(row.Double("t").value()));  // how a mean over no rows reads as text
  EXPECT_FALSE(row.Double("x").ok());
  EXPECT_FALSE(row.Double("a").ok());
  // A Date is stored as a count of days, and Time gives its midnight in seconds: 2 days are
  // 172800.
  EXPECT_EQ(row.Time("d").value(), 2 * 86400);
  // 2^63 is one more than the largest int64_t, so it cannot be a time.
  EXPECT_EQ(row.Time("u").status().code(), absl::StatusCode::kOutOfRange);
  EXPECT_FALSE(row.Time("f").ok());
  // Six columns have indexes 0 to 5, so 6 is one past the last. A bad index and an unknown name
  // both come back as errors.
  EXPECT_FALSE(row.Text(6).ok());
  EXPECT_FALSE(row.Text("missing").ok());
}

// The blocks hold 3, 0 and 4 rows, and the empty one must be passed over by both iteration and
// indexing. Row 3 is therefore the first row of the third block. The values leave out 3 and 4, so
// its value, 5, differs from its index and a mix-up would show.
TEST(Result, RowsSpanBlocksInOrder) {
  std::vector<std::shared_ptr<const Block>> blocks;
  const std::vector<std::vector<uint64_t>> values = {{0, 1, 2}, {}, {5, 6, 7, 8}};
  for (const std::vector<uint64_t>& block_values : values) {
    std::string data;
    for (uint64_t v : block_values) wire::PutFixed<uint64_t>(data, v);
    auto block = Decode(BlockBytes(block_values.size(), {{"n", "UInt64", data}}));
    ASSERT_TRUE(block.ok()) << block.status();
    blocks.push_back(*block);
  }
  Result result({"n"}, {"UInt64"}, blocks);
  // The index 6 used below is valid only with seven rows, so a wrong count must end the test here.
  ASSERT_EQ(result.RowCount(), 7u);
  std::vector<uint64_t> seen;
  for (Row row : result) seen.push_back(row.UInt64(0).value());
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(result[3].UInt64(0).value(), 5u);
  EXPECT_EQ(result[6].UInt64(0).value(), 8u);
}

}  // namespace
}  // namespace db::clickhouse
