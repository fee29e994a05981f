#include "db/clickhouse/settings.h"

#include <gtest/gtest.h>


#include "logging/logging.h"
#include "support/capturingSink.h"

namespace db::clickhouse {
namespace {

using std::chrono::milliseconds;

TEST(ConnectionString, Accepted) {
  struct Case {
    std::string text;
    // In the order expected from the parser: the host of the URL first, then those of alt_hosts as
    // listed. IPv6 addresses lose their brackets.
    std::vector<std::pair<std::string, uint16_t>> endpoints;
    milliseconds read_timeout;
    milliseconds write_timeout;
    bool debug;
  };
  // What the parser must fill in when the string names no timeout. Timeouts in the string are in
  // seconds and may be fractions, so 0.5 becomes 500 ms.
  const milliseconds kRead{300'000}, kWrite{300'000};
  const Case cases[] = {
      {"tcp://127.0.0.1:9003", {{"127.0.0.1", 9003}}, kRead, kWrite, false},
      {"tcp://db.example:9000/", {{"db.example", 9000}}, kRead, kWrite, false},
      {"tcp://[::1]:9003?debug=true", {{"::1", 9003}}, kRead, kWrite, true},
      {"tcp://h:1?read_timeout=10&write_timeout=0.5", {{"h", 1}}, milliseconds(10'000), milliseconds(500), false},
      {"tcp://a:1?alt_hosts=b:2,[::1]:3&debug=0", {{"a", 1}, {"b", 2}, {"::1", 3}}, kRead, kWrite, false},
      {"tcp://a:1?&&", {{"a", 1}}, kRead, kWrite, false},
  };
  for (const Case& c : cases) {
    absl::StatusOr<ConnectionOptions> o = ParseConnectionString(c.text);
    ASSERT_TRUE(o.ok()) << c.text << ": " << o.status();
    std::vector<std::pair<std::string, uint16_t>> endpoints;
    for (const Endpoint& e : o->endpoints) endpoints.emplace_back(e.host, e.port);
    EXPECT_EQ(endpoints, c.endpoints) << c.text;
    EXPECT_EQ(o->read_timeout, c.read_timeout) << c.text;
    EXPECT_EQ(o->write_timeout, c.write_timeout) << c.text;
    EXPECT_EQ(o->debug, c.debug) << c.text;
  }
}

// Ports must lie within 1 to 65535, and a timeout of zero is refused rather than taken as "no
// limit". Known but malformed values fail here, unlike unknown options, which are only warned
// about.
TEST(ConnectionString, Rejected) {
  const std::string_view cases[] = {
      "127.0.0.1:9003",              // no scheme
      "http://h:1",
      "tcp://h",                     // no port
      "tcp://h:0",
      "tcp://h:65536",
      "tcp://:9003",
      "tcp://[::1:9003",
      "tcp://h:1?read_timeout=0",
      "tcp://h:1?read_timeout=-1",
      "tcp://h:1?write_timeout=abc",
      "tcp://h:1?debug=yes",
      "tcp://h:1?alt_hosts=x",
      "tcp://h:1?username=u",        // credentials have settings of their own
      "tcp://h:1?password=secret",
      "tcp://h:1?database=d",
  };
  for (std::string_view text : cases) {
    absl::StatusOr<ConnectionOptions> o = ParseConnectionString(text);
    EXPECT_TRUE(absl::IsInvalidArgument(o.status())) << text;
    // The error text may end up in a log, so it must not repeat the password given in the string.
    EXPECT_EQ(std::string(o.status().message()).find("secret"), std::string::npos) << text;
  }
}

TEST(ConnectionString, UnknownOptionIsIgnoredWithAWarningNamingOnlyTheOption) {
  auto sink = std::make_shared<testsupport::CapturingSink>();
  logging::SetSinks({sink});
  absl::StatusOr<ConnectionOptions> o = ParseConnectionString("tcp://h:1?compress=token123&debug=1");
  // Done before the assertions because a failing ASSERT leaves the test at once, and the capturing
  // sink would then stay installed for later tests.
  logging::SetSinks({});
  ASSERT_TRUE(o.ok()) << o.status();
  // The option after the unknown one still takes effect, so parsing went on past it.
  EXPECT_TRUE(o->debug);
  ASSERT_EQ(sink->records.size(), 1u);
  const logging::Record& r = sink->records[0];
  EXPECT_EQ(r.level, logging::Level::kWarning);
  ASSERT_EQ(r.fields.size(), 1u);
  EXPECT_EQ(r.fields[0].value.ToText(), "compress");
  EXPECT_EQ(r.message.find("token123"), std::string::npos);
}

}  // namespace
}  // namespace db::clickhouse
