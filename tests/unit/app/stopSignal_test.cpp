// SIGTERM and SIGINT reach a waiting thread, once; the default action is back afterwards.
#include "app/stopSignal.h"

#include <signal.h>

#include <thread>

#include "gtest/gtest.h"

namespace app {
namespace {

bool DefaultAction(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_DFL;
}

TEST(StopSignal, SignalReachesTheWaiterOnce) {
  for (int signal : {SIGTERM, SIGINT}) {
    absl::StatusOr<std::unique_ptr<StopSignal>> stop = StopSignal::Install();
    ASSERT_TRUE(stop.ok()) << stop.status();
    EXPECT_FALSE(DefaultAction(signal));
    int received = -1;
    std::thread waiter([&] { received = (*stop)->Wait(); });
    ::raise(signal);
    waiter.join();
    EXPECT_EQ(received, signal);
    // Handled once: a second one would end the process as if nothing were installed.
    EXPECT_TRUE(DefaultAction(signal));
    stop->reset();
    EXPECT_TRUE(DefaultAction(SIGTERM));
    EXPECT_TRUE(DefaultAction(SIGINT));
  }
}

TEST(StopSignal, CancelEndsTheWaitWithoutASignal) {
  absl::StatusOr<std::unique_ptr<StopSignal>> stop = StopSignal::Install();
  ASSERT_TRUE(stop.ok());
  (*stop)->Cancel();
  EXPECT_EQ((*stop)->Wait(), 0);
}

}  // namespace
}  // namespace app
