/*
 * Checks the key=value text layout from its parts up to whole lines: the timestamp, the quoting of
 * a single value, and then FormatText, whose output shows both. The local zone is fixed with
 * TzScope wherever a time is formatted, since the offset is part of the expected text.
 */
#include "logging/textFormatter.h"

#include <cstdlib>
#include <ctime>

#include "gtest/gtest.h"
#include "logTestSupport.h"

namespace logging {
namespace {

using testing::TzScope;

std::chrono::system_clock::time_point At(std::time_t t) {
  return std::chrono::system_clock::from_time_t(t);
}

TEST(TextLayout, TimeIsRfc3339WithLocalOffset) {
  {
    TzScope tz("Asia/Novosibirsk");
    EXPECT_EQ(FormatRfc3339Local(At(1714568862)), "2024-05-01T20:07:42+07:00");
  }
  {
    TzScope tz("UTC");
    // A zero offset is written as "Z", not as "+00:00".
    EXPECT_EQ(FormatRfc3339Local(At(1714568862)), "2024-05-01T13:07:42Z");
  }
  {
    TzScope tz("America/St_Johns");
    // An offset with minutes and a minus sign: 13:07:42 less 2:30 is 10:37:42.
    EXPECT_EQ(FormatRfc3339Local(At(1714568862)), "2024-05-01T10:37:42-02:30");
  }
}

TEST(TextLayout, Quoting) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A blank, "=", a quote, a backslash, a control character or a non-ASCII byte brings quotes
  // around the value. UTF-8 is quoted but its bytes are not escaped, and an empty value stays
  // without quotes.
  const Case cases[] = {
      {"plain-text_1.2/x@y^z+w", "plain-text_1.2/x@y^z+w"},
      {"", ""},
      {"two words", "\"two words\""},
      {"a=b", "\"a=b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nbreak", "\"line\\nbreak\""},
      {"cr\rtab\t", "\"cr\\rtab\\t\""},
      {"bell\x07", "\"bell\\x07\""},
      {"\xD0\x9F\xD1\x80\xD0\xB8", "\"\xD0\x9F\xD1\x80\xD0\xB8\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteIfNeeded(c.in), c.out) << c.in;
}

TEST(TextLayout, WholeLines) {
  TzScope tz("UTC");
  Record plain;
  plain.level = Level::kInfo;
  plain.time = At(1714568862);
  plain.message = "Running GRPC-server...";
  EXPECT_EQ(FormatText(plain),
            "time=\"2024-05-01T13:07:42Z\" level=info msg=\"Running GRPC-server...\"\n");

  Record withFields = plain;
  withFields.level = Level::kDebug;
  withFields.message = "Sent request to dao with params: ";
  // Given as ssid, domains, count but expected as count, domains, ssid: this layout orders fields
  // by key, after func and file.
  withFields.fields = {{"ssid", "guest net"},
                       {"domains", std::vector<std::string>{"a.b", "c.d"}},
                       {"count", 3}};
  withFields.caller = Caller{"RetrieveTodayTrafficRpc", "RetrieveTodayTraffic", 120,
                             "/src/server/RetrieveTodayTrafficRpc.cpp",
                             "server::Server::RetrieveTodayTraffic"};
  EXPECT_EQ(FormatText(withFields),
            "time=\"2024-05-01T13:07:42Z\" level=debug msg=\"Sent request to dao with params: \" "
            "func=\"server::Server::RetrieveTodayTraffic\" "
            "file=\"/src/server/RetrieveTodayTrafficRpc.cpp:120\" count=3 "
            "domains=\"[a.b c.d]\" ssid=\"guest net\"\n");

  Record error = plain;
  error.level = Level::kError;
  error.message = "Problems with dao";
  error.fields = {{"err", absl::UnknownError("forged\nline")}};
  EXPECT_EQ(FormatText(error),
            "time=\"2024-05-01T13:07:42Z\" level=error msg=\"Problems with dao\" "
            "err=\"forged\\nline\"\n");

  Record forged_message = plain;
  // The quotes inside the message must be escaped along with the line break, or the msg value
  // would end early and "level=error" would read as a key of its own.
  forged_message.message = "user x\ntime=\"2024-05-01T13:07:43Z\" level=error msg=forged";
  EXPECT_EQ(FormatText(forged_message),
            "time=\"2024-05-01T13:07:42Z\" level=info "
            "msg=\"user x\\ntime=\\\"2024-05-01T13:07:43Z\\\" level=error msg=forged\"\n");
}

}  // namespace
}  // namespace logging
