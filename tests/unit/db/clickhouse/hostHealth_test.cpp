#include "db/clickhouse/hostHealth.h"

#include <gtest/gtest.h>

namespace db::clickhouse {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Order = std::vector<size_t>;

const HostBackoff kBackoff{.first = seconds(5), .longest = seconds(60)};
const HostHealth::Clock::time_point t0{};

TEST(HostHealth, ConfiguredOrderWhileEveryHostAnswers) {
  HostHealth health(3, kBackoff);
  EXPECT_EQ(health.Order(t0), (Order{0, 1, 2}));
  EXPECT_FALSE(health.Answered(0));
  EXPECT_EQ(health.Order(t0 + seconds(1)), (Order{0, 1, 2}));
}

TEST(HostHealth, FailedHostIsTriedLastUntilItsBackoffRunsOut) {
  HostHealth health(3, kBackoff);
  EXPECT_TRUE(health.Failed(0, t0));
  EXPECT_FALSE(health.Failed(0, t0));  // a call that was under way at the same time: reported once
  EXPECT_EQ(health.Order(t0 + milliseconds(4999)), (Order{1, 2, 0}));
  // Back in its place for one attempt; the others keep passing it over until that one has found out.
  EXPECT_EQ(health.Order(t0 + seconds(5)), (Order{0, 1, 2}));
  EXPECT_EQ(health.Order(t0 + seconds(5)), (Order{1, 2, 0}));
  EXPECT_TRUE(health.Answered(0));
  EXPECT_FALSE(health.Answered(0));
  EXPECT_EQ(health.Order(t0 + seconds(5)), (Order{0, 1, 2}));
}

// Each failed retry doubles the wait, up to the longest; failures that are not retries (calls
// that were under way together, the fallback when every host is down) do not.
TEST(HostHealth, BackoffDoublesOnFailedRetriesUpToTheLongest) {
  HostHealth health(2, kBackoff);
  HostHealth::Clock::time_point now = t0;
  health.Failed(0, now);
  health.Failed(0, now);
  for (int wait : {5, 10, 20, 40, 60, 60}) {
    SCOPED_TRACE(wait);
    EXPECT_EQ(health.Order(now + seconds(wait) - milliseconds(1)), (Order{1, 0}));
    now += seconds(wait);
    ASSERT_EQ(health.Order(now), (Order{0, 1}));
    EXPECT_FALSE(health.Failed(0, now));
  }
  EXPECT_TRUE(health.Answered(0));
  EXPECT_TRUE(health.Failed(0, now));  // down again: the wait starts from the first once more
  EXPECT_EQ(health.Order(now + seconds(5)), (Order{0, 1}));
}

TEST(HostHealth, EveryHostFailingStillTriesAllLeastRecentlyFailedFirst) {
  HostHealth health(3, kBackoff);
  health.Failed(1, t0);
  health.Failed(0, t0 + seconds(1));
  health.Failed(2, t0 + seconds(2));
  EXPECT_EQ(health.Order(t0 + seconds(3)), (Order{1, 0, 2}));
  // Failing again in that fallback makes a host the most recent failure, without lengthening
  // its wait: at 9 s every wait has run out, host 1's 5 s after its last failure, not 10.
  health.Failed(1, t0 + seconds(4));
  EXPECT_EQ(health.Order(t0 + seconds(5)), (Order{0, 2, 1}));
  EXPECT_EQ(health.Order(t0 + seconds(9)), (Order{0, 1, 2}));
}

}  // namespace
}  // namespace db::clickhouse
