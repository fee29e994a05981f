#include "db/common/admission.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace db {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kRecheck(1);

// Asks `check` until it holds, for at most ten seconds.
bool Eventually(const std::function<bool()>& check) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!check()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// A caller the test sends away: the check fails with `gone` once `left` is set.
struct Caller {
  std::atomic<bool> left{false};
  absl::Status gone = absl::CancelledError("call cancelled");
  CallScope::Check check() {
    return [this]() { return left.load() ? gone : absl::OkStatus(); };
  }
};

struct Recorder final : AdmissionObserver {
  std::atomic<int> waits{0};
  void Waited(std::chrono::steady_clock::duration) override { ++waits; }
};

TEST(Admission, TurnsAreGivenInTheOrderAskedAndNeverBeyondTheLimit) {
  Admission admission(1, kRecheck);
  absl::StatusOr<Admission::Slot> first = admission.Enter({});
  ASSERT_TRUE(first.ok());

  std::mutex mu;
  std::vector<int> order;
  std::atomic<int> holding{0};
  std::atomic<int> most{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 6; ++i) {
    waiters.emplace_back([&, i] {
      absl::StatusOr<Admission::Slot> slot = admission.Enter({});
      ASSERT_TRUE(slot.ok());
      most.store(std::max(most.load(), ++holding));
      {
        std::lock_guard lock(mu);
        order.push_back(i);
      }
      std::this_thread::sleep_for(milliseconds(2));
      --holding;
    });
    // Each asks once the one before waits, so the order they asked in is known.
    ASSERT_TRUE(Eventually([&] { return admission.Waiting() == static_cast<size_t>(i + 1); }));
  }
  first->Release();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(admission.Holding(), 0u);
  EXPECT_EQ(admission.Waiting(), 0u);
}

TEST(Admission, AFreedSlotGoesToTheFirstWaiterNotToANewcomer) {
  Admission admission(2, kRecheck);
  absl::StatusOr<Admission::Slot> a = admission.Enter({});
  absl::StatusOr<Admission::Slot> b = admission.Enter({});
  ASSERT_TRUE(a.ok() && b.ok());
  std::promise<void> done;
  auto waiter = std::async(std::launch::async, [&] {
    absl::StatusOr<Admission::Slot> slot = admission.Enter({});
    done.get_future().wait();  // holds its turn until the test is done
    return slot.ok();
  });
  ASSERT_TRUE(Eventually([&] { return admission.Waiting() == 1; }));

  a->Release();
  EXPECT_EQ(admission.Holding(), 2u);  // handed on, not freed
  // A newcomer queues behind, even if the waiter has not woken yet.
  Caller newcomer;
  newcomer.left = true;
  EXPECT_TRUE(absl::IsCancelled(admission.Enter(newcomer.check()).status()));
  done.set_value();
  EXPECT_TRUE(waiter.get());
}

TEST(Admission, AWaiterWhoseCallerLeftLeavesTheQueueWithItsStatus) {
  const absl::Status reasons[] = {absl::CancelledError("call cancelled"),
                                  absl::DeadlineExceededError("call deadline passed")};
  for (const absl::Status& reason : reasons) {
    SCOPED_TRACE(reason.ToString());
    Admission admission(1, kRecheck);
    auto recorder = std::make_shared<Recorder>();
    admission.SetObserver(recorder);
    absl::StatusOr<Admission::Slot> holder = admission.Enter({});
    ASSERT_TRUE(holder.ok());

    Caller leaving;
    leaving.gone = reason;
    auto left = std::async(std::launch::async, [&] { return admission.Enter(leaving.check()).status(); });
    ASSERT_TRUE(Eventually([&] { return admission.Waiting() == 1; }));
    auto behind = std::async(std::launch::async, [&] { return admission.Enter({}).ok(); });
    ASSERT_TRUE(Eventually([&] { return admission.Waiting() == 2; }));

    leaving.left = true;
    EXPECT_EQ(left.get(), reason);
    EXPECT_EQ(admission.Waiting(), 1u);
    EXPECT_EQ(admission.Holding(), 1u);  // the caller that left took nothing

    holder->Release();
    EXPECT_TRUE(behind.get());  // the next waiter had the turn, then gave it back
    EXPECT_EQ(admission.Holding(), 0u);
    EXPECT_EQ(recorder->waits.load(), 3);  // every wait is told, the one given up too
  }
}

TEST(Admission, WaitTurnAsksTheCallServedOnTheThread) {
  absl::StatusOr<Admission::Slot> unlimited = WaitTurn(nullptr);
  ASSERT_TRUE(unlimited.ok());
  EXPECT_FALSE(unlimited->held());

  Admission admission(1, kRecheck);
  absl::StatusOr<Admission::Slot> holder = WaitTurn(&admission);
  ASSERT_TRUE(holder.ok());
  EXPECT_TRUE(holder->held());

  // The deadline of the waiting call passes while it waits: the call ends as stopped calls do.
  auto waited = std::async(std::launch::async, [&] {
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(50);
    CallScope scope([deadline]() -> absl::Status {
      if (std::chrono::steady_clock::now() >= deadline) return absl::DeadlineExceededError("call deadline passed");
      return absl::OkStatus();
    });
    absl::Status status = WaitTurn(&admission).status();
    return std::make_pair(status, scope.Stopped());
  });
  auto [status, stopped] = waited.get();
  EXPECT_TRUE(absl::IsDeadlineExceeded(status));
  EXPECT_EQ(stopped, status);
  EXPECT_EQ(admission.Waiting(), 0u);

  // A moved slot is released once, by its last owner.
  Admission::Slot moved = *std::move(holder);
  EXPECT_EQ(admission.Holding(), 1u);
  moved = Admission::Slot();
  EXPECT_EQ(admission.Holding(), 0u);
}

}  // namespace
}  // namespace db
