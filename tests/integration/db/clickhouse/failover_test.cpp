// Failover between the hosts of one pool: a main host that does not work costs its time-out once,
// new connections go on to a host that answers, and the main host is used again once it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "integration/db/clickhouse/chTest.h"
#include "support/capturingSink.h"
#include "support/tcpRelay.h"

namespace db::clickhouse {
namespace {

using testsupport::TcpRelay;
using Mode = testsupport::TcpRelay::Mode;
using std::chrono::milliseconds;

const std::string kPassword = "p&s@w:o/r?d";
// Long enough that no test outlives it: a remembered host stays remembered.
const HostBackoff kLongBackoff{.first = std::chrono::minutes(10), .longest = std::chrono::minutes(10)};
// Only guards against a handshake that waits for the read time-out (100 s here) instead of the
// dial time-out (2 s); no host in these tests takes anywhere near it.
constexpr std::chrono::seconds kHangGuard{60};

// No connection is kept idle, so every call opens a new one and shows which host the pool picks.
Settings Failover(int main_port, const std::vector<int>& alt_ports, HostBackoff backoff) {
  std::string alts;
  for (int port : alt_ports) alts += (alts.empty() ? "" : ",") + std::string("127.0.0.1:") + std::to_string(port);
  Settings s = chtest::At("tcp://127.0.0.1:" + std::to_string(main_port) + "?alt_hosts=" + alts +
                              "&dial_timeout=2&read_timeout=100",
                          "zarvel_pw", kPassword, chtest::DatabaseName());
  s.max_idle = 0;
  s.host_backoff = backoff;
  return s;
}

// Takes over the process's log outputs for one scope.
class CapturedLog {
 public:
  CapturedLog() : outputs_(logging::CurrentOutputs()) { logging::SetSinks({sink_}); }
  ~CapturedLog() { logging::SetOutputs(outputs_); }

  // How many records of `level` have a message that starts with `prefix`.
  size_t Count(logging::Level level, std::string_view prefix) {
    size_t n = 0;
    for (const std::string& m : sink_->Messages(level)) n += m.starts_with(prefix) ? 1 : 0;
    return n;
  }
  bool Mentions(std::string_view text) {
    std::lock_guard lock(sink_->mu);
    for (const logging::Record& r : sink_->records) {
      if (r.message.find(text) != std::string::npos) return true;
      for (const logging::Field& f : r.fields) {
        if (f.value.ToText().find(text) != std::string::npos) return true;
      }
    }
    return false;
  }

 private:
  std::shared_ptr<testsupport::CapturingSink> sink_ = std::make_shared<testsupport::CapturingSink>();
  logging::Outputs outputs_;
};

constexpr std::string_view kMarkedDead = "ClickHouse host does not answer";
constexpr std::string_view kAnswersAgain = "ClickHouse host answers again";

TEST(Failover, BrokenMainHostCostsOneAttemptThenNewConnectionsGoToTheAltHost) {
  struct Case {
    std::string name;
    std::optional<Mode> main;  // none: a closed port, which refuses connections
  };
  const Case cases[] = {{"refuses", std::nullopt}, {"hangs up", Mode::kHangUp}, {"never answers", Mode::kSilent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TcpRelay> main;
    int main_port = testsupport::FreeLoopbackPort();
    if (c.main) {
      main = std::make_unique<TcpRelay>(testsupport::ClickHousePort(), *c.main);
      main_port = main->port();
    }
    CapturedLog log;
    auto pool = chtest::MustOpen(Failover(main_port, {testsupport::ClickHousePort()}, kLongBackoff));
    auto first = std::async(std::launch::async, [&] { return pool->QueryRow("SELECT 'first'"); });
    ASSERT_EQ(first.wait_for(kHangGuard), std::future_status::ready) << "the handshake waited for the read time-out";
    absl::StatusOr<std::optional<Row>> row = first.get();
    ASSERT_TRUE(row.ok()) << row.status();
    EXPECT_EQ((*row)->Text(0).value(), "first");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool->Ping().ok());
    if (main) {
      EXPECT_EQ(main->accepted(), 1);
    }
    EXPECT_EQ(log.Count(logging::Level::kWarning, kMarkedDead), 1u);
    EXPECT_FALSE(log.Mentions(kPassword));
  }
}

TEST(Failover, MainHostIsUsedAgainOnceItAnswersAfterItsBackoff) {
  TcpRelay main(testsupport::ClickHousePort(), Mode::kHangUp);
  TcpRelay alt(testsupport::ClickHousePort());
  CapturedLog log;
  auto pool = chtest::MustOpen(Failover(main.port(), {alt.port()}, {.first = milliseconds(200), .longest = milliseconds(200)}));
  ASSERT_TRUE(pool->Ping().ok());
  ASSERT_EQ(main.accepted(), 1);
  ASSERT_EQ(alt.accepted(), 1);

  main.SetMode(Mode::kRelay);
  std::this_thread::sleep_for(milliseconds(400));  // past the back-off
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool->Ping().ok());
  EXPECT_EQ(main.accepted(), 4);
  EXPECT_EQ(alt.accepted(), 1);
  EXPECT_EQ(log.Count(logging::Level::kWarning, kMarkedDead), 1u);
  EXPECT_EQ(log.Count(logging::Level::kInfo, kAnswersAgain), 1u);
}

TEST(Failover, EveryHostIsStillTriedWhenAllAreRemembered) {
  TcpRelay main(testsupport::ClickHousePort(), Mode::kHangUp);
  TcpRelay alt(testsupport::ClickHousePort(), Mode::kHangUp);
  auto pool = chtest::MustOpen(Failover(main.port(), {alt.port()}, kLongBackoff));
  for (int i = 0; i < 2; ++i) {
    absl::Status s = pool->Ping();
    EXPECT_TRUE(absl::IsUnavailable(s)) << s;
  }
  EXPECT_EQ(main.accepted(), 2);
  EXPECT_EQ(alt.accepted(), 2);

  alt.SetMode(Mode::kRelay);
  EXPECT_TRUE(pool->Ping().ok());
  EXPECT_EQ(alt.accepted(), 3);
}

// The dial time-out bounds the handshake only: a query may take longer.
TEST(Failover, QueriesKeepTheReadTimeOut) {
  auto pool = chtest::MustOpen(chtest::LocalSettings("?dial_timeout=0.2&read_timeout=100"));
  absl::StatusOr<std::optional<Row>> row = pool->QueryRow("SELECT sleep(1)");
  EXPECT_TRUE(row.ok()) << row.status();
}

}  // namespace
}  // namespace db::clickhouse
