#include "db/clickhouse/response.h"

#include <gtest/gtest.h>

#include "db/clickhouse/serverError.h"
#include "unit/db/clickhouse/bytes.h"

namespace db::clickhouse {
namespace {

using chtest::FromHex;

// The whole answer of an 18.16.1 server (zone Etc/UTC) to
//   SELECT toUInt8(200) AS u8, toInt64(-5) AS i64, toNullable('ab') AS ns,
//          CAST(NULL AS Nullable(String)) AS nn, toDateTime(1700000000) AS dt,
//          toDate('2024-02-29') AS d, [1,2] AS arr, toFixedString('ab', 3) AS fs, 1.5 AS f
// captured from the socket: header block, one row, ProfileInfo, Progress, empty block, end.
constexpr std::string_view kCapturedHex =
    "0100010002ffffffff0009000275380555496e74380369363405496e743634026e73104e756c6c61626c6528537472"
    "696e6729026e6e104e756c6c61626c6528537472696e6729026474084461746554696d650164044461746503617272"
    "0c41727261792855496e7438290266730e4669786564537472696e67283329016607466c6f617436340100010002ff"
    "ffffff0009010275380555496e7438c80369363405496e743634fbffffffffffffff026e73104e756c6c61626c6528"
    "537472696e672900026162026e6e104e756c6c61626c6528537472696e67290100026474084461746554696d6500f1"
    "536501640444617465464d036172720c41727261792855496e74382902000000000000000102026673"
    "0e4669786564537472696e67283329616200016607466c6f61743634000000000000f83f0601018a010000010301"
    "01000100010002ffffffff00000005";

const DecodeContext kUtc{.server_timezone = "Etc/UTC"};

TEST(Response, DecodesCapturedResult) {
  std::string bytes = FromHex(kCapturedHex);
  wire::Reader in(bytes);
  absl::StatusOr<Result> r = ReadResponse(in, kUtc);
  ASSERT_TRUE(r.ok()) << r.status();
  EXPECT_EQ(in.Buffered(), 0u);
  ASSERT_EQ(r->RowCount(), 1u);
  EXPECT_EQ(r->ColumnNames(), (std::vector<std::string>{"u8", "i64", "ns", "nn", "dt", "d", "arr", "fs", "f"}));
  Row row = (*r)[0];
  EXPECT_EQ(row.UInt32("u8").value(), 200u);
  EXPECT_EQ(row.Int64("i64").value(), -5);
  EXPECT_EQ(row.Text("ns").value(), "ab");
  EXPECT_TRUE(row.IsNull("nn").value());
  EXPECT_FALSE(row.IsNull("ns").value());
  EXPECT_EQ(row.Time("dt").value(), 1700000000);
  EXPECT_EQ(row.Text("dt").value(), "2023-11-14 22:13:20");
  EXPECT_EQ(row.Text("d").value(), "2024-02-29");
  EXPECT_EQ(row.Time("d").value(), 1709164800);
  EXPECT_EQ(row.Text("arr").value(), "[1,2]");
  EXPECT_EQ(row.Text("fs").value(), std::string("ab\0", 3));
  EXPECT_EQ(row.Double("f").value(), 1.5);
  EXPECT_EQ(row.Text("f").value(), "1.5");
}

TEST(Response, EveryProperPrefixFailsCleanly) {
  std::string bytes = FromHex(kCapturedHex);
  for (size_t n = 0; n < bytes.size(); ++n) {
    wire::Reader in(bytes.substr(0, n));
    absl::StatusOr<Result> r = ReadResponse(in, kUtc);
    EXPECT_TRUE(wire::IsTruncated(r.status())) << "cut at " << n << ": " << r.status();
  }
}

TEST(Response, SingleByteCorruptionNeverCrashes) {
  // Each changed byte must give a result or an error; the sanitizer builds and the fuzzer catch
  // what a plain run cannot see.
  std::string bytes = FromHex(kCapturedHex);
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int delta : {1, 0x80, 0xFF}) {
      std::string corrupt = bytes;
      corrupt[i] = static_cast<char>(static_cast<unsigned char>(corrupt[i]) + delta);
      wire::Reader in(corrupt);
      (void)ReadResponse(in, kUtc);
    }
  }
}

TEST(Response, ExceptionIsTheServerTextUnchanged) {
  std::string bytes = FromHex("02");
  wire::PutFixed<int32_t>(bytes, 46);
  wire::PutString(bytes, "DB::Exception");
  wire::PutString(bytes, "DB::Exception: Unknown function nofunc");
  wire::PutString(bytes, "0. stack");
  bytes.push_back(0);
  wire::Reader in(bytes);
  absl::StatusOr<Result> r = ReadResponse(in, kUtc);
  EXPECT_EQ(std::string(r.status().message()), "DB::Exception: Unknown function nofunc");
  EXPECT_EQ(ServerErrorCode(r.status()), 46);
}

TEST(Response, UnknownPacketIsADecodeError) {
  const std::string_view cases[] = {"04", "00", "0a", "63"};
  for (std::string_view hex : cases) {
    std::string bytes = FromHex(hex);
    wire::Reader in(bytes);
    absl::StatusOr<Result> r = ReadResponse(in, kUtc);
    EXPECT_TRUE(absl::IsDataLoss(r.status())) << hex << ": " << r.status();
    EXPECT_FALSE(ServerErrorCode(r.status()).has_value());
  }
}

TEST(Response, HeaderOnlyIsAnEmptyResultWithColumns) {
  // Header block with one UInt64 column "c", then end of stream.
  std::string bytes = FromHex("0100" "0100" "02ffffffff" "00" "01" "00") ;
  wire::PutString(bytes, "c");
  wire::PutString(bytes, "UInt64");
  bytes += FromHex("05");
  wire::Reader in(bytes);
  absl::StatusOr<Result> r = ReadResponse(in, kUtc);
  ASSERT_TRUE(r.ok()) << r.status();
  EXPECT_EQ(r->RowCount(), 0u);
  EXPECT_EQ(r->ColumnNames(), std::vector<std::string>{"c"});
  EXPECT_FALSE(r->First().has_value());
  EXPECT_EQ(r->begin(), r->end());
}

}  // namespace
}  // namespace db::clickhouse
