/*
 * Checks the bytes that the client's Hello and Query packets are made of, and how the server's
 * Hello, Exception, Progress and ProfileInfo bodies are read back. Encoders append to a string and
 * write the packet type themselves, whereas the decoders take a wire::Reader already past that
 * type. Expected bytes are put together from hex and length-prefixed strings, and a reader with
 * nothing left in Buffered() shows that a decoder took its whole body. Cutting a body short must
 * be reported as truncated, which is a different outcome from corrupt data.
 */
#include "db/clickhouse/packets.h"

#include <gtest/gtest.h>

#include "db/clickhouse/revision.h"
#include "unit/db/clickhouse/bytes.h"

namespace db::clickhouse {
namespace {

using chtest::FromHex;
using chtest::ToHex;

// Gives a string as it stands on the wire, with its varint length first: "vm" becomes 02 76 6d,
// and an empty string is the single byte 00.
std::string Str(std::string_view s) {
  std::string out;
  wire::PutString(out, s);
  return out;
}

// Hello of an 18.16.1 server (revision 54412, zone Etc/UTC, display name "vm"), packet type
// included, as captured from the server.
constexpr std::string_view kServerHelloHex =
    "000a436c69636b486f75736512108ca903074574632f55544302766d01";

// The leading 00 is the packet type and 81a903 is revision 54401, both supplied by the encoder
// rather than by the caller. An empty password still takes its length byte.
TEST(ClientHello, MatchesTheBytesTheServerAccepts) {
  ClientHello hello{.identity = {.name = "stats-client", .version_major = 1, .version_minor = 0, .os_user = "", .hostname = ""},
                    .database = "radius", .user = "", .password = ""};
  std::string out;
  EncodeClientHello(hello, out);
  // An empty user goes out as "default": servers reject an empty one.
  EXPECT_EQ(out, FromHex("00") + Str("stats-client") + FromHex("0100" "81a903") + Str("radius") +
                     Str("default") + Str(""));
}

// Characters that would need escaping in a URL must reach the server as they are. Since the
// password is the last field, checking the end of the packet is enough.
TEST(ClientHello, PasswordGoesOutVerbatim) {
  ClientHello hello{.identity = ClientIdentity(), .database = "", .user = "u", .password = "p&s@w:o/r?d"};
  std::string out;
  EncodeClientHello(hello, out);
  EXPECT_TRUE(out.ends_with(Str("u") + Str("p&s@w:o/r?d")));
}

TEST(ServerHello, DecodesCapturedHello) {
  // The captured packet starts with its type, which DecodeServerHello does not expect, so that
  // byte is dropped.
  std::string bytes = FromHex(kServerHelloHex).substr(1);
  wire::Reader in(bytes);
  absl::StatusOr<ServerHello> h = DecodeServerHello(in);
  ASSERT_TRUE(h.ok()) << h.status();
  EXPECT_EQ(h->name, "ClickHouse");
  EXPECT_EQ(h->version_major, 18u);
  EXPECT_EQ(h->version_minor, 16u);
  EXPECT_EQ(h->revision, 54412u);
  EXPECT_EQ(h->timezone, "Etc/UTC");
  EXPECT_EQ(h->display_name, "vm");
  // The patch number is the last field on the wire, after the display name, although it belongs
  // with the version.
  EXPECT_EQ(h->version_patch, 1u);
  EXPECT_EQ(in.Buffered(), 0u);
}

// ada603 is 45 + 38*128 + 3*16384 = 54061. The decoder has to choose the fields by this number:
// trying to read a display name here would run off the end and fail as truncated.
TEST(ServerHello, OlderServerRevisionGatesLaterFields) {
  // A server at 54061 sends a timezone but neither display name nor patch.
  std::string bytes = Str("ClickHouse") + FromHex("0101") + FromHex("ada603") + Str("UTC");
  wire::Reader in(bytes);
  absl::StatusOr<ServerHello> h = DecodeServerHello(in);
  ASSERT_TRUE(h.ok()) << h.status();
  EXPECT_EQ(h->revision, 54061u);
  EXPECT_EQ(h->timezone, "UTC");
  EXPECT_EQ(h->display_name, "");
  EXPECT_EQ(in.Buffered(), 0u);
}

TEST(ServerHello, EveryProperPrefixIsTruncated) {
  std::string bytes = FromHex(kServerHelloHex).substr(1);
  // The bound leaves out the complete packet. The longest cut lacks only the patch byte and must
  // still not pass as an older server's shorter Hello.
  for (size_t n = 0; n < bytes.size(); ++n) {
    wire::Reader in(bytes.substr(0, n));
    EXPECT_TRUE(wire::IsTruncated(DecodeServerHello(in).status())) << n;
  }
}

// Pins the order of every field, since the protocol has no tags by which a server could notice a
// shifted one. Strings without a value are still written as empty ones, and the empty block at the
// end follows the SQL even though the query sends no data.
TEST(Query, LayoutAtTheClientRevision) {
  QueryPacket q{.identity = {.name = "c", .version_major = 1, .version_minor = 2, .os_user = "u",
                             .hostname = "h"},
                .settings = {},
                .sql = "SELECT 1"};
  std::string out;
  EncodeQuery(q, revision::kClientRevision, out);
  std::string expected = FromHex("01") + Str("") +                                  // query id
                         FromHex("01") + Str("") + Str("") + Str("[::ffff:127.0.0.1]:0") +
                         FromHex("01") + Str("u") + Str("h") + Str("c") + FromHex("0102") +
                         FromHex("81a903") + Str("") + FromHex("00") +              // quota, patch
                         Str("") +                                                  // no settings
                         FromHex("0200") + Str("SELECT 1") +                        // stage, compression
                         FromHex("0200" "0100" "02ffffffff" "00" "0000");           // empty block
  EXPECT_EQ(ToHex(out), ToHex(expected));
}

TEST(Query, SettingsUseTheBinaryForm) {
  QueryPacket q{.identity = ClientIdentity(), .settings = {{"max_query_size", 300}}, .sql = "x"};
  std::string with, without;
  EncodeQuery(q, revision::kClientRevision, with);
  q.settings.clear();
  EncodeQuery(q, revision::kClientRevision, without);
  // 300 takes two varint bytes, ac 02, hence the 2. The empty name that ends the settings list is
  // in both packets, so it cancels out of the difference.
  EXPECT_EQ(with.size(), without.size() + Str("max_query_size").size() + 2);
  EXPECT_NE(with.find(Str("max_query_size") + FromHex("ac02") + Str("")), std::string::npos);
}

// Builds one link of an exception chain. The last byte tells the decoder whether another record
// follows directly.
std::string ExceptionRecord(int32_t code, std::string_view name, std::string_view message,
                            bool nested) {
  std::string out;
  wire::PutFixed<int32_t>(out, code);
  out += Str(name) + Str(message) + Str("stack") + std::string(1, nested ? 1 : 0);
  return out;
}

TEST(Exception, DecodesTheWholeChainOutermostFirst) {
  std::string bytes = ExceptionRecord(62, "DB::Exception", "DB::Exception: Syntax error", true) +
                      ExceptionRecord(1000, "Poco::Exception", "inner", false);
  wire::Reader in(bytes);
  absl::StatusOr<std::vector<ServerException>> chain = DecodeException(in);
  ASSERT_TRUE(chain.ok()) << chain.status();
  ASSERT_EQ(chain->size(), 2u);
  EXPECT_EQ((*chain)[0].code, 62);
  EXPECT_EQ((*chain)[0].message, "DB::Exception: Syntax error");
  EXPECT_EQ((*chain)[1].name, "Poco::Exception");
  EXPECT_EQ(in.Buffered(), 0u);
  // One of these cuts falls exactly between the two records. The first record's nested byte is 1,
  // so the decoder must ask for more there instead of returning a chain of one.
  for (size_t n = 0; n < bytes.size(); ++n) {
    wire::Reader cut(bytes.substr(0, n));
    EXPECT_TRUE(wire::IsTruncated(DecodeException(cut).status())) << n;
  }
}

// The last of the hundred records still promises another, so a decoder without a limit would reach
// the end of the input and report truncation. DataLoss shows that it gave up on the length of the
// chain.
TEST(Exception, EndlessChainIsRejected) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += ExceptionRecord(1, "n", "m", true);
  wire::Reader in(bytes);
  EXPECT_TRUE(absl::IsDataLoss(DecodeException(in).status()));
}

TEST(ProgressAndProfileInfo, ReadExactlyTheirBodies) {
  // 8001 (128) and ac02 (300) are two-byte varints, so skipping a fixed number of bytes would stop
  // in the wrong place. The "Z" belongs to neither body and must be the one byte left over.
  std::string bytes = FromHex("01" "8001" "05") + FromHex("01" "01" "ac02" "00" "00" "01") + "Z";
  wire::Reader in(bytes);
  ASSERT_TRUE(SkipProgress(in).ok());
  ASSERT_TRUE(SkipProfileInfo(in).ok());
  EXPECT_EQ(in.Buffered(), 1u);
}

}  // namespace
}  // namespace db::clickhouse
