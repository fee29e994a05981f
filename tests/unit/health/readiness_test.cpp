// Readiness from database pings that may fail, answer late or never.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "gtest/gtest.h"
#include "health/readiness.h"
#include "health/timedProbe.h"
#include "logging/logging.h"
#include "support/capturingSink.h"

namespace health {
namespace {

using std::chrono::milliseconds;

// A ping that blocks until the test lets it answer, and counts how often it was started.
class HeldPing {
 public:
  absl::Status operator()() {
    // Counted before the wait, so a ping that is still blocked already shows as started.
    ++started;
    std::unique_lock lock(mu_);
    // The predicate covers spurious wakeups and a Release that came before the wait. Since
    // `released` is not set back, later pings return the stored answer at once.
    released_.wait(lock, [this] { return released; });
    return answer;
  }
  void Release(absl::Status a) {
    std::lock_guard lock(mu_);
    answer = std::move(a);
    released = true;
    released_.notify_all();
  }
  std::atomic<int> started{0};

 private:
  std::mutex mu_;
  std::condition_variable released_;
  bool released = false;
  absl::Status answer;
};

// The deadline is a point in time, so it is computed anew for each Await; reusing one would leave
// the second wait no time.
auto Soon() { return std::chrono::steady_clock::now() + milliseconds(50); }

TEST(TimedProbe, WaitsOnlySoLongAndNeverRunsTwoChecksAtOnce) {
  auto ping = std::make_shared<HeldPing>();
  // The lambda holds its own shared_ptr, so the ping lives as long as the probe's check function
  // does, independent of the test's local variable.
  TimedProbe probe([ping] { return (*ping)(); });
  probe.Start();
  EXPECT_TRUE(absl::IsDeadlineExceeded(probe.Await(Soon())));
  probe.Start();  // the first check still runs: no second one
  EXPECT_TRUE(absl::IsDeadlineExceeded(probe.Await(Soon())));
  ping->Release(absl::UnavailableError("connection refused"));
  absl::Status answered = probe.Await(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(answered, absl::UnavailableError("connection refused"));
  EXPECT_EQ(ping->started.load(), 1);
  probe.Start();  // ended: the next round checks anew
  // The released ping gives the same answer again, so the answer alone cannot prove a new check.
  // The start count going from 1 to 2 does.
  EXPECT_EQ(probe.Await(std::chrono::steady_clock::now() + std::chrono::seconds(10)), answered);
  EXPECT_EQ(ping->started.load(), 2);
}

TEST(Readiness, NamesWhatFailedAndLogsOnlyChanges) {
  auto sink = std::make_shared<testsupport::CapturingSink>();
  logging::SetSinks({sink});
  auto held = std::make_shared<HeldPing>();
  // Atomic because a check may read it on another thread while the test changes it.
  std::atomic<bool> mysqlUp{false};
  Readiness readiness({{"clickhouse", [held] { return (*held)(); }},
                       {"mysql",
                        [&mysqlUp] {
                          return mysqlUp ? absl::OkStatus() : absl::UnavailableError("Can't connect to server");
                        }}},
                      milliseconds(50));

  // The two dependencies fail in different ways: the held ping uses up its 50 ms, while mysql
  // answers with an error whose message is shown as it is.
  std::vector<DependencyState> down = readiness.Check();
  EXPECT_FALSE(AllReady(down));
  EXPECT_EQ(DescribeStates(down), "clickhouse: did not answer within 50 ms\nmysql: Can't connect to server\n");
  readiness.Check();  // still down: logged once only
  // Two checks of two failing dependencies give two warnings, one for each dependency; logging on
  // every check would give four.
  EXPECT_EQ(sink->Messages(logging::Level::kWarning).size(), 2u);

  held->Release(absl::OkStatus());
  mysqlUp = true;
  std::vector<DependencyState> up = readiness.Check();
  // The first check after the release can still miss the answer within its 50 ms, so the test
  // polls. The ten-second limit turns a probe that never recovers into a failed expectation
  // instead of a hang.
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !AllReady(up) && std::chrono::steady_clock::now() < deadline;) {
    up = readiness.Check();  // the held ping may still be finishing
  }
  EXPECT_TRUE(AllReady(up));
  EXPECT_EQ(DescribeStates(up), "clickhouse: ok\nmysql: ok\n");
  // One message for each dependency that came back, however many rounds the loop above needed.
  EXPECT_EQ(sink->Messages(logging::Level::kInfo).size(), 2u);
  EXPECT_TRUE(sink->Messages(logging::Level::kError).empty());
  // The sinks are shared by the whole process, so the capturing one is taken out before another
  // test logs.
  logging::SetSinks({});
}

}  // namespace
}  // namespace health
