/*
 * Checks that a Releaser calls its function again and again and that destroying it ends the calls,
 * even before the first one.
 */
#include "memory/releaser.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "gtest/gtest.h"

namespace {

using std::chrono::milliseconds;

TEST(Releaser, ReleasesEachPeriodAndNeverAfterItIsDestroyed) {
  std::atomic<int> calls{0};
  {
    memory::Releaser releaser(milliseconds(1), [&calls] { ++calls; });
    while (calls.load() < 3) std::this_thread::sleep_for(milliseconds(1));
  }
  const int atDestruction = calls.load();
  // Twenty periods long, so a thread still running would be noticed.
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(calls.load(), atDestruction);
}

TEST(Releaser, DestroyedBeforeItsFirstPeriodDoesNotRelease) {
  // The destructor must not wait for the hour to pass.
  std::atomic<int> calls{0};
  { memory::Releaser releaser(std::chrono::hours(1), [&calls] { ++calls; }); }
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
