/*
 * Pins the one-line layout of PlainFormatter by comparing complete output strings, so spacing,
 * punctuation, escaping and the final newline all count. The tests that format a record first fix
 * the local zone with TzScope, because the expected timestamps are wall-clock text. The table test
 * fills a Record from each row plus one shared Caller, and the last test leaves the caller unset
 * to pin its placeholders. The level words are also checked by themselves.
 */
#include "logging/plainFormatter.h"

#include <cstdlib>
#include <ctime>

#include "gtest/gtest.h"
#include "logTestSupport.h"

namespace logging {
namespace {

using testing::TzScope;

// Gives all table rows the same call site. The first three values appear in the expected lines as
// "RetrieveTodayTrafficRpc RetrieveTodayTraffic:120"; the path and the qualified name must not
// appear.
Caller RpcCaller() {
  return Caller{"RetrieveTodayTrafficRpc", "RetrieveTodayTraffic", 120,
                "/src/server/RetrieveTodayTrafficRpc.cpp", "server::Server::RetrieveTodayTraffic"};
}

TEST(PlainLayout, WholeLines) {
  TzScope tz("Asia/Novosibirsk");  // 13:07:42 UTC is 20:07:42 there
  struct Case {
    const char* name;
    Level level;
    std::string message;
    Fields fields;
    const char* line;
  };
  // Fields follow the message after ". ", as "key: value" joined by ", ". The separator is added
  // whatever the message ends with, so "params: " becomes "params: . ssid: guest". Control
  // characters turn into visible escapes, which keeps a record on one line, while quotes and UTF-8
  // bytes pass unchanged.
  const Case cases[] = {
      {"no fields: no \". \" after the message", Level::kInfo, "Running GRPC-server...", {},
       "2024-05-01 20:07:42 INFO RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "Running GRPC-server...\n"},
      {"text and list fields in call order", Level::kDebug, "Sent request to dao with params: ",
       {{"ssid", "guest"}, {"domains", std::vector<std::string>{"a.b", "c.d"}}},
       "2024-05-01 20:07:42 DEBUG RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "Sent request to dao with params: . ssid: guest, domains: [a.b c.d]\n"},
      {"numbers and booleans", Level::kDebug, "counts",
       {{"n", -3}, {"big", uint64_t{18446744073709551615u}}, {"avg", 1234567.25}, {"ok", false}},
       "2024-05-01 20:07:42 DEBUG RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "counts. n: -3, big: 18446744073709551615, avg: 1234567.25, ok: false\n"},
      {"an error as its text", Level::kError, "Problems with dao",
       {{"err", absl::UnknownError("Code: 60. DB::Exception: Table radius.x doesn't exist")}},
       "2024-05-01 20:07:42 ERROR RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "Problems with dao. err: Code: 60. DB::Exception: Table radius.x doesn't exist\n"},
      {"blanks and quotes are written as they are", Level::kFatal, "say \"hi\"",
       {{"user", "two words"}},
       "2024-05-01 20:07:42 FATAL RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "say \"hi\". user: two words\n"},
      {"a line break in a value cannot start a forged line", Level::kInfo, "login",
       {{"user", "x\n2024-05-01 20:07:42 ERROR forged"}},
       "2024-05-01 20:07:42 INFO RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "login. user: x\\n2024-05-01 20:07:42 ERROR forged\n"},
      {"control characters in the message", Level::kInfo, "a\r\nb\tc\x01\x7f" "d", {},
       "2024-05-01 20:07:42 INFO RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "a\\r\\nb\\tc\\x01\\x7fd\n"},
      {"control characters in a list element", Level::kInfo, "m",
       {{"domains", std::vector<std::string>{"a\nb"}}},
       "2024-05-01 20:07:42 INFO RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "m. domains: [a\\nb]\n"},
      {"UTF-8 is not escaped", Level::kInfo, "\xD0\x9F\xD1\x80\xD0\xB8", {},
       "2024-05-01 20:07:42 INFO RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 "
       "\xD0\x9F\xD1\x80\xD0\xB8\n"},
  };
  for (const Case& c : cases) {
    Record record;
    record.level = c.level;
    // The 999 ms must be cut off, not rounded: rounding would show :43 instead of :42.
    record.time = std::chrono::system_clock::from_time_t(1714568862) +
                  std::chrono::milliseconds(999);  // the fraction is not shown
    record.message = c.message;
    record.fields = c.fields;
    record.caller = RpcCaller();
    EXPECT_EQ(PlainFormatter().Format(record), c.line) << c.name;
  }
}

TEST(PlainLayout, LevelWords) {
  const std::pair<Level, const char*> cases[] = {
      {Level::kPanic, "PANIC"}, {Level::kFatal, "FATAL"}, {Level::kError, "ERROR"},
      {Level::kWarning, "WARNING"}, {Level::kInfo, "INFO"}, {Level::kDebug, "DEBUG"},
      {Level::kTrace, "TRACE"},
  };
  for (const auto& [level, word] : cases) EXPECT_EQ(PlainLevelWord(level), word);
}

TEST(PlainLayout, RecordWithoutCaller) {
  // The same instant as in the table test, but read in UTC: 13:07:42 instead of 20:07:42.
  TzScope tz("UTC");
  Record record;
  record.level = Level::kError;
  record.time = std::chrono::system_clock::from_time_t(1714568862);
  record.message = "boom";
  // Without a caller both names become "-" and the line number 0, so the message still starts at
  // the same column position.
  EXPECT_EQ(PlainFormatter().Format(record), "2024-05-01 13:07:42 ERROR - -:0 boom\n");
}

}  // namespace
}  // namespace logging
