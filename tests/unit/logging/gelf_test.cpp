/*
 * Follows a record along the GELF route: GelfJson renders it as one JSON object, GelfDatagrams
 * splits the text into pieces that fit a datagram, and GelfSender queues records and sends them
 * over UDP. The first two are compared as text and bytes, using a record with fixed time and
 * caller. The sender runs against a UdpReceiver, and its own complaints go to a temporary stream
 * that the tests read back. The sink for the case that GELF is unavailable is tested last.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "absl/strings/str_cat.h"
#include "gtest/gtest.h"
#include "logging/gelfMessage.h"
#include "logging/gelfSender.h"
#include "udpReceiver.h"

namespace logging {
namespace {

using testing::UdpReceiver;

// The fixed time and caller make the whole JSON predictable. 1714568862 seconds plus 125
// milliseconds show up as 1714568862.125, and since 0.125 is exact in binary no stray digits can
// appear.
Record MakeRecord(Level level, std::string message, Fields fields = {}) {
  Record r;
  r.level = level;
  r.time = std::chrono::system_clock::from_time_t(1714568862) + std::chrono::milliseconds(125);
  r.message = std::move(message);
  r.fields = std::move(fields);
  r.caller = Caller{"RetrieveTodayTrafficRpc", "RetrieveTodayTraffic", 120,
                    "/src/server/RetrieveTodayTrafficRpc.cpp",
                    "server::Server::RetrieveTodayTraffic"};
  return r;
}

// Fields of the process that go into each message, one text and one number, so that both forms are
// covered.
const Fields kExtra = {{"facility", "marno-zarvel"}, {"process_id", 42}};

// The member order is part of the expectation: the standard members, the caller, the process
// fields, then the record's own fields in the order given. Names outside the standard set get a
// leading underscore. Numbers stay unquoted up to the largest uint64_t, while the boolean, the
// list and the status become strings. The blank at the end of the message is trimmed.
TEST(GelfJson, WholeMessage) {
  Record r = MakeRecord(Level::kDebug, "Sent request to dao with params: ",
                        {{"ssid", "guest"},
                         {"domains", std::vector<std::string>{"a.b", "c.d"}},
                         {"count", 3},
                         {"big", uint64_t{18446744073709551615u}},
                         {"ok", true},
                         {"ratio", 0.5},
                         {"err", absl::UnknownError("boom")}});
  EXPECT_EQ(GelfJson(r, "gw1", kExtra),
            "{\"version\":\"1.1\",\"host\":\"gw1\","
            "\"short_message\":\"Sent request to dao with params:\","
            "\"timestamp\":1714568862.125,\"level\":7,"
            "\"_file\":\"/src/server/RetrieveTodayTrafficRpc.cpp\",\"_line\":120,"
            "\"_function\":\"server::Server::RetrieveTodayTraffic\","
            "\"_facility\":\"marno-zarvel\",\"_process_id\":42,"
            "\"_ssid\":\"guest\",\"_domains\":\"[a.b c.d]\",\"_count\":3,"
            "\"_big\":18446744073709551615,\"_ok\":\"true\",\"_ratio\":0.5,\"_err\":\"boom\"}");

  // Without a caller the three members for file, line and function are left out, not written
  // empty.
  Record no_caller = MakeRecord(Level::kError, "x");
  no_caller.caller.reset();
  EXPECT_EQ(GelfJson(no_caller, "gw1", {}),
            "{\"version\":\"1.1\",\"host\":\"gw1\",\"short_message\":\"x\","
            "\"timestamp\":1714568862.125,\"level\":3}");
}

// The escaped text of the string member `key`, or nothing when absent.
std::optional<std::string> StringMember(const std::string& json, const std::string& key) {
  std::string open = "\"" + key + "\":\"";
  size_t at = json.find(open);
  if (at == std::string::npos) return std::nullopt;
  at += open.size();
  // The scan steps over a backslash together with the character after it, so the escaped quote in
  // q\"b does not end the value.
  size_t end = at;
  while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
  return json.substr(at, end - at);
}

// The message is trimmed, its first line becomes short_message, and full_message appears when more
// than one line is left. "\n\n  lead\r\nrest \n" trims to two lines; the short form drops the
// carriage return, the full form keeps it. A blank message turns into "-", because GELF requires a
// short_message.
TEST(GelfJson, ShortAndFullMessage) {
  struct Case {
    const char* message;
    const char* short_message;
    std::optional<std::string> full_message;
  };
  const Case cases[] = {
      {"  one line \t", "one line", std::nullopt},
      {"first\nsecond", "first", "first\\nsecond"},
      {"\n\n  lead\r\nrest \n", "lead", "lead\\r\\nrest"},
      {"", "-", std::nullopt},
      {" \n ", "-", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string json = GelfJson(MakeRecord(Level::kInfo, c.message), "h", {});
    EXPECT_EQ(StringMember(json, "short_message"), c.short_message) << json;
    EXPECT_EQ(StringMember(json, "full_message"), c.full_message) << json;
  }
}

TEST(GelfJson, TextIsValidJsonAndUtf8) {
  struct Case {
    const char* name;
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"quote and backslash", "q\"b\\", "q\\\"b\\\\"},
      {"control characters", std::string("a\x01\x1f\x7f", 4), "a\\u0001\\u001f\x7f"},
      {"valid multibyte kept", "\xD0\x9F\xD1\x80 \xF0\x9F\x98\x80", "\xD0\x9F\xD1\x80 \xF0\x9F\x98\x80"},
      {"stray bytes", "a\xff\xc3(", "a\\ufffd\\ufffd("},
      {"overlong", "\xC0\x80", "\\ufffd\\ufffd"},
      {"surrogate", "\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
      {"truncated at the end", "ok\xE2\x82", "ok\\ufffd\\ufffd"},
  };
  for (const Case& c : cases) {
    std::string json = GelfJson(MakeRecord(Level::kInfo, "m", {{"v", c.in}}), "h", {});
    EXPECT_EQ(StringMember(json, "_v"), c.out) << c.name << ": " << json;
  }
}

// When names clash the earlier writer wins: the caller, then the process, then the first of two
// equal record fields, so "a" keeps 3. Characters not allowed in a name become underscores, as in
// _bad_name_. NaN is written as a string because JSON has no number for it.
TEST(GelfJson, FieldNamesAndNumbers) {
  Record r = MakeRecord(Level::kWarning, "m",
                        {{"file", "mine"},        // the caller's key wins
                         {"facility", "other"},   // so does the process's
                         {"id", 1},               // reserved by GELF
                         {"bad name!", 2},
                         {"a", 3},
                         {"a", 4},
                         {"nan", std::nan("")},
                         {"huge", 1e300}});
  std::string json = GelfJson(r, "h", kExtra);
  EXPECT_NE(json.find("\"_file\":\"/src/server/RetrieveTodayTrafficRpc.cpp\""), std::string::npos);
  EXPECT_EQ(json.find("mine"), std::string::npos) << json;
  EXPECT_EQ(json.find("other"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"_id\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"_bad_name_\":2"), std::string::npos) << json;
  EXPECT_NE(json.find("\"_a\":3"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"_a\":4"), std::string::npos) << json;
  EXPECT_NE(json.find("\"_nan\":\"nan\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"_huge\":1e+300"), std::string::npos) << json;
  EXPECT_NE(json.find("\"level\":4"), std::string::npos) << json;
}

// Syslog severities fall as urgency rises. No level maps to 5, and debug and trace share 7, the
// lowest urgency syslog has.
TEST(GelfJson, SyslogSeverities) {
  const std::pair<Level, int> cases[] = {
      {Level::kPanic, 1}, {Level::kFatal, 2}, {Level::kError, 3}, {Level::kWarning, 4},
      {Level::kInfo, 6},  {Level::kDebug, 7}, {Level::kTrace, 7},
  };
  for (const auto& [level, severity] : cases) EXPECT_EQ(SyslogSeverity(level), severity);
}

// Tries sizes on both sides of each limit. Up to kGelfMaxDatagram bytes the message travels whole
// and without a header. One byte more and it is split, with kPayload bytes of text per chunk
// because the header takes its share. More than kGelfMaxChunks full payloads are refused.
TEST(GelfDatagrams, ChunkingAtTheLimits) {
  constexpr size_t kPayload = kGelfMaxDatagram - kGelfChunkHeader;
  // Eight different bytes, so a wrong byte order in the chunk header shows up; the most
  // significant byte is expected first.
  const uint64_t id = 0x0102030405060708u;
  struct Case {
    size_t size;
    size_t datagrams;  // 0: refused
  };
  const Case cases[] = {
      {0, 1}, {kGelfMaxDatagram, 1}, {kGelfMaxDatagram + 1, 2}, {2 * kPayload, 2},
      {2 * kPayload + 1, 3}, {kGelfMaxChunks * kPayload, kGelfMaxChunks},
      {kGelfMaxChunks * kPayload + 1, 0},
  };
  for (const Case& c : cases) {
    std::string message(c.size, '\0');
    // A running alphabet instead of one repeated letter can reveal chunks joined in the wrong
    // order.
    for (size_t i = 0; i < c.size; ++i) message[i] = static_cast<char>('a' + i % 26);
    absl::StatusOr<std::vector<std::string>> got = GelfDatagrams(message, id);
    if (c.datagrams == 0) {
      EXPECT_EQ(got.status().code(), absl::StatusCode::kResourceExhausted) << c.size;
      continue;
    }
    ASSERT_TRUE(got.ok()) << c.size << ": " << got.status();
    ASSERT_EQ(got->size(), c.datagrams) << c.size;
    if (c.datagrams == 1) {
      EXPECT_EQ((*got)[0], message);
      continue;
    }
    std::string whole;
    for (size_t seq = 0; seq < got->size(); ++seq) {
      const std::string& chunk = (*got)[seq];
      ASSERT_LE(chunk.size(), kGelfMaxDatagram);
      // The header is twelve bytes: two magic bytes, the eight of the id, the sequence number
      // counted from 0, and the number of chunks.
      EXPECT_EQ(chunk.substr(0, kGelfChunkHeader),
                std::string("\x1e\x0f\x01\x02\x03\x04\x05\x06\x07\x08", 10) +
                    static_cast<char>(seq) + static_cast<char>(c.datagrams))
          << c.size << " chunk " << seq;
      whole += chunk.substr(kGelfChunkHeader);
    }
    EXPECT_EQ(whole, message) << c.size;
  }
}

// A temporary stream for what the sender prints instead of logging.
class CapturedStream {
 public:
  CapturedStream() : file_(std::tmpfile()) {}
  // Closing a tmpfile also deletes it. The sender tests declare this object before the sender, so
  // it is destroyed after it and the stream is still open for late reports.
  ~CapturedStream() { std::fclose(file_); }
  FILE* get() { return file_; }
  // Reads from the start of the file and returns at most 65536 bytes; the position then stands
  // after what was read.
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text(1 << 16, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file_));
    return text;
  }

 private:
  FILE* file_;
};

// Writing runs on a second thread because a writer blocks once the queue of 4 is full. This thread
// has to empty the socket meanwhile, as UDP drops what its receive buffer cannot hold.
TEST(GelfSender, RecordsArriveInOrderAndBigOnesInChunks) {
  UdpReceiver receiver;
  CapturedStream reports;
  GelfSenderOptions options;
  options.capacity = 4;  // writers must wait, not drop, when the sender lags
  options.reports = reports.get();
  auto sender = GelfSender::Create(receiver.address(), kExtra, options);
  ASSERT_TRUE(sender.ok()) << sender.status();

  constexpr int kRecords = 300;
  std::string big(30000, 'z');
  std::thread writer([&] {
    for (int i = 0; i < kRecords; ++i) {
      (*sender)->Write(MakeRecord(Level::kInfo, absl::StrCat("record ", i)));
      (*sender)->Write(MakeRecord(Level::kTrace, "never sent"));
      // Follows record 150, so the big one should arrive when the check below already waits for
      // 151.
      if (i == kRecords / 2) (*sender)->Write(MakeRecord(Level::kError, big));
    }
  });
  std::vector<std::string> got;
  // Expects the 300 numbered records and the big one; the trace records do not count. An empty
  // receive ends the loop and leaves it to the size check to fail.
  while (got.size() < kRecords + 1) {
    std::optional<std::string> message = receiver.ReceiveMessage();
    if (!message) break;
    got.push_back(*message);
  }
  // Must come before the first ASSERT below, since leaving the test with a joinable std::thread
  // terminates the process.
  writer.join();
  (*sender)->Flush();
  ASSERT_EQ(got.size(), size_t{kRecords + 1});
  int next = 0;
  for (const std::string& json : got) {
    EXPECT_EQ(json.find("never sent"), std::string::npos);
    EXPECT_NE(json.find("\"_facility\":\"marno-zarvel\""), std::string::npos) << json;
    if (json.find(big) != std::string::npos) {
      EXPECT_EQ(next, kRecords / 2 + 1) << "the big record came out of order";
      continue;
    }
    EXPECT_EQ(StringMember(json, "short_message"), absl::StrCat("record ", next)) << json;
    ++next;
  }
  EXPECT_EQ(reports.Text(), "");
  EXPECT_FALSE(receiver.ReceiveDatagram(100).has_value()) << "nothing more, trace included";
}

// 2 << 20 is 2097152 bytes, more than GelfDatagrams accepts. The record is dropped with a report,
// and the one behind it must still go out.
TEST(GelfSender, OversizedMessageIsDroppedAndReported) {
  UdpReceiver receiver;
  CapturedStream reports;
  GelfSenderOptions options;
  options.reports = reports.get();
  auto sender = GelfSender::Create(receiver.address(), {}, options);
  ASSERT_TRUE(sender.ok()) << sender.status();
  (*sender)->Write(MakeRecord(Level::kInfo, std::string(2 << 20, 'x')));
  (*sender)->Write(MakeRecord(Level::kInfo, "after"));
  (*sender)->Flush();
  std::optional<std::string> message = receiver.ReceiveMessage();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(StringMember(*message, "short_message"), "after");
  EXPECT_TRUE(reports.Text().starts_with("GELF message dropped: ")) << reports.Text();
}

// Creating the sender succeeds although nobody listens, because UDP has no handshake. The Flush in
// each round makes the sends happen one after another, so a later one can pick up the error of an
// earlier one.
TEST(GelfSender, FailedSendIsReported) {
  int port;
  {
    UdpReceiver gone;  // closed again, so nothing listens on its port
    port = gone.port();
  }
  CapturedStream reports;
  GelfSenderOptions options;
  options.reports = reports.get();
  auto sender = GelfSender::Create(absl::StrCat("127.0.0.1:", port), {}, options);
  ASSERT_TRUE(sender.ok()) << sender.status();
  // The first datagram draws the "port unreachable" answer that the second send reports.
  for (int i = 0; i < 3; ++i) {
    (*sender)->Write(MakeRecord(Level::kInfo, "m"));
    (*sender)->Flush();
  }
  EXPECT_NE(reports.Text().find("GELF send failed: Connection refused"), std::string::npos)
      << reports.Text();
}

// The two codes separate an address that is written wrongly from one that is well formed but
// cannot be resolved. A port has to be a number from 1 to 65535, so 0, 65536 and the service name
// http are all refused.
TEST(GelfSender, UnusableAddresses) {
  struct Case {
    const char* address;
    absl::StatusCode code;
  };
  const Case cases[] = {
      {"no-port", absl::StatusCode::kInvalidArgument},
      {":12201", absl::StatusCode::kInvalidArgument},
      {"localhost:", absl::StatusCode::kInvalidArgument},
      {"localhost:0", absl::StatusCode::kInvalidArgument},
      {"localhost:65536", absl::StatusCode::kInvalidArgument},
      {"localhost:http", absl::StatusCode::kInvalidArgument},
      {"no-such-host.invalid:12201", absl::StatusCode::kUnavailable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GelfSender::Create(c.address, {}).status().code(), c.code) << c.address;
  }
  // Brackets around an IPv6 address are not part of the host (whether ::1 is usable here
  // depends on the machine, so only the parse is checked).
  EXPECT_NE(GelfSender::Create("[::1]:12201", {}).status().code(),
            absl::StatusCode::kInvalidArgument);
}

// The printed line is fixed and leaves out the record's message. Trace is skipped here as it is in
// the sender, so three records give two lines.
TEST(GelfUnavailableSink, PrintsOneLinePerRecordExceptTrace) {
  CapturedStream out;
  GelfUnavailableSink sink(out.get());
  sink.Write(MakeRecord(Level::kError, "a"));
  sink.Write(MakeRecord(Level::kTrace, "b"));
  sink.Write(MakeRecord(Level::kDebug, "c"));
  EXPECT_EQ(out.Text(), "Can't connect to Graylog\nCan't connect to Graylog\n");
}

}  // namespace
}  // namespace logging
