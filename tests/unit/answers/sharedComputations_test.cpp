// Identical calls sharing one computation, with callers played by threads whose checks the test
// flips: one computation for all, its answer or error for all, a leaving caller that stops only
// its own wait, and a computation that stops once no caller waits.
#include "answers/sharedComputations.h"

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace answers {
namespace {

using namespace std::chrono_literals;
using Answer = SharedComputations::Answer;

// A caller whose wish to wait the test can take back.
struct Caller {
  std::atomic<bool> waits{true};
  db::CallScope::Check check() {
    return [this]() -> absl::Status { return waits ? absl::OkStatus() : absl::CancelledError("call cancelled"); };
  }
};

bool Eventually(const std::function<bool()>& holds) {
  for (int i = 0; i < 400 && !holds(); ++i) std::this_thread::sleep_for(5ms);
  return holds();
}

TEST(SharedComputations, IdenticalCallsShareOneComputationAndItsAnswerOrError) {
  const Answer results[] = {Answer("the answer"), Answer(absl::UnknownError("Code: 241. Memory limit"))};
  for (const Answer& result : results) {
    SharedComputations computations(5ms);
    constexpr int kCallers = 8;
    std::atomic<int> computed{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto compute = [&]() -> Answer {
      ++computed;
      released.wait();
      return result;
    };
    std::vector<std::future<SharedComputations::Outcome>> calls;
    for (int i = 0; i < kCallers; ++i) {
      calls.push_back(std::async(std::launch::async, [&] { return computations.Run("key", {}, compute); }));
    }
    ASSERT_TRUE(Eventually([&] { return computations.Waiting() == kCallers; }));
    EXPECT_EQ(computations.Running(), 1u);
    release.set_value();
    int joined = 0;
    for (auto& call : calls) {
      SharedComputations::Outcome outcome = call.get();
      EXPECT_EQ(outcome.answer.status(), result.status());
      if (result.ok()) {
        EXPECT_EQ(*outcome.answer, *result);
      }
      joined += outcome.joined;
    }
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(joined, kCallers - 1);
    EXPECT_EQ(computations.Running(), 0u);

    // Once answered, the next call computes afresh: only calls in flight share.
    EXPECT_FALSE(computations.Run("key", {}, [] { return Answer("again"); }).joined);
  }
}

TEST(SharedComputations, DifferentKeysDoNotShare) {
  SharedComputations computations(5ms);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto first = std::async(std::launch::async, [&] {
    return computations.Run("a", {}, [&] {
      released.wait();
      return Answer("a");
    });
  });
  ASSERT_TRUE(Eventually([&] { return computations.Running() == 1; }));
  SharedComputations::Outcome other = computations.Run("b", {}, [] { return Answer("b"); });
  EXPECT_FALSE(other.joined);
  EXPECT_EQ(*other.answer, "b");
  release.set_value();
  EXPECT_EQ(*first.get().answer, "a");
}

// The computation asks db::StillWanted() before each of its "queries", as the pools do.
TEST(SharedComputations, LeavingCallersStopOnlyTheirOwnWaitUntilNoneWaits) {
  SharedComputations computations(5ms);
  Caller first, second, third;
  std::atomic<int> step{0};
  std::atomic<int> queriesRun{0};
  std::atomic<bool> stopped{false};
  auto compute = [&]() -> Answer {
    for (int query = 1; query <= 3; ++query) {
      while (step < query) std::this_thread::sleep_for(1ms);
      if (absl::Status wanted = db::StillWanted(); !wanted.ok()) {
        stopped = true;
        return wanted;
      }
      ++queriesRun;
    }
    return Answer("done");
  };
  auto firstCall = std::async(std::launch::async, [&] { return computations.Run("k", first.check(), compute); });
  ASSERT_TRUE(Eventually([&] { return computations.Waiting() == 1; }));
  auto secondCall = std::async(std::launch::async, [&] { return computations.Run("k", second.check(), compute); });
  auto thirdCall = std::async(std::launch::async, [&] { return computations.Run("k", third.check(), compute); });
  ASSERT_TRUE(Eventually([&] { return computations.Waiting() == 3; }));

  // The first caller, whose thread computes, leaves: the others still wait, so the query runs.
  first.waits = false;
  step = 1;
  ASSERT_TRUE(Eventually([&] { return queriesRun == 1; }));
  // The second leaves and is told so at once, with its own status; the computation goes on.
  second.waits = false;
  SharedComputations::Outcome left = secondCall.get();
  EXPECT_TRUE(absl::IsCancelled(left.answer.status()));
  EXPECT_TRUE(left.joined);
  step = 2;
  ASSERT_TRUE(Eventually([&] { return queriesRun == 2; }));
  // The last one leaves: the next query is refused, as it would be for a lone caller.
  third.waits = false;
  EXPECT_TRUE(absl::IsCancelled(thirdCall.get().answer.status()));
  step = 3;
  EXPECT_TRUE(absl::IsCancelled(firstCall.get().answer.status()));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(queriesRun, 2);
}

TEST(SharedComputations, TheLastWaiterGetsTheAnswerTheFirstCallerLeft) {
  SharedComputations computations(5ms);
  Caller first, second;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto compute = [&]() -> Answer {
    released.wait();
    if (absl::Status wanted = db::StillWanted(); !wanted.ok()) return wanted;
    return Answer("for the second");
  };
  auto firstCall = std::async(std::launch::async, [&] { return computations.Run("k", first.check(), compute); });
  ASSERT_TRUE(Eventually([&] { return computations.Waiting() == 1; }));
  auto secondCall = std::async(std::launch::async, [&] { return computations.Run("k", second.check(), compute); });
  ASSERT_TRUE(Eventually([&] { return computations.Waiting() == 2; }));
  first.waits = false;
  release.set_value();
  SharedComputations::Outcome outcome = secondCall.get();
  ASSERT_TRUE(outcome.answer.ok()) << outcome.answer.status();
  EXPECT_EQ(*outcome.answer, "for the second");
  EXPECT_TRUE(firstCall.get().answer.ok());  // its thread did the work; its face tells its caller it left
}

TEST(SharedComputations, CallerAfterAStoppedComputationStartsAfresh) {
  SharedComputations computations(5ms);
  Caller gone;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> computed{0};
  auto stalled = std::async(std::launch::async, [&] {
    return computations.Run("k", gone.check(), [&]() -> Answer {
      ++computed;
      gone.waits = false;
      if (absl::Status wanted = db::StillWanted(); !wanted.ok()) {
        released.wait();  // still running, but stopped for good
        return wanted;
      }
      return Answer("unwanted");
    });
  });
  ASSERT_TRUE(Eventually([&] { return computed == 1 && computations.Running() == 0; }));
  SharedComputations::Outcome fresh = computations.Run("k", {}, [&] {
    ++computed;
    return Answer("fresh");
  });
  EXPECT_FALSE(fresh.joined);
  EXPECT_EQ(*fresh.answer, "fresh");
  EXPECT_EQ(computed, 2);
  release.set_value();
  EXPECT_TRUE(absl::IsCancelled(stalled.get().answer.status()));
}

}  // namespace
}  // namespace answers
