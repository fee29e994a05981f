/*
 * Runs task lists through RunSideBySide under different bounds and checks the returned status, the
 * logged records and how many tasks overlapped. The fixture swaps the logger's outputs for one
 * sink in memory, so a test can compare the messages left after the call with the order of the
 * list. Tasks built by the fixture count themselves in and out through shared atomics, which gives
 * the highest overlap. Other tests write their own tasks to steer two threads or to ask
 * StillWanted in the middle of a run.
 */
#include "db/common/callTasks.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "absl/strings/str_cat.h"
#include "db/common/callScope.h"
#include "gtest/gtest.h"
#include "logging/logging.h"

namespace db {
namespace {

using std::chrono::milliseconds;

// Keeps the messages of the records the logger writes.
class Messages : public logging::Sink {
 public:
  void Write(const logging::Record& record) override {
    // Write and Get share this lock, and Get hands back a copy, so a reader never walks the vector
    // while a record is being added.
    std::lock_guard lock(mu_);
    messages_.push_back(record.message);
  }
  std::vector<std::string> Get() {
    std::lock_guard lock(mu_);
    return messages_;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> messages_;
};

class CallTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = logging::CurrentOutputs();
    logging::SetSinks({messages_});
    // Task logs its start at debug level, so the expected lists with "start" lines need the level
    // this low.
    logging::SetLevel(logging::Level::kDebug);
  }
  void TearDown() override {
    logging::SetOutputs(saved_);
    logging::SetLevel(logging::Level::kInfo);
  }

  // A task that logs its start, waits, logs its end and answers `result`; later tasks of the
  // list wait less, so side by side they finish in the reverse order.
  CallTask Task(int i, absl::Status result, milliseconds wait) {
    // Copies i, result and wait but holds the fixture by pointer, so the tasks must have ended
    // before the test does.
    return [=, this]() -> absl::Status {
      const int now = ++running_;
      int seen = most_.load();
      // Raises most_ to now unless it is already as high. A failed exchange reloads seen: with now
      // 3 and seen 1, if another thread stores 2 first, the loop compares 3 with 2 and tries
      // again.
      while (now > seen && !most_.compare_exchange_weak(seen, now)) {
      }
      started_[i] = true;
      logging::Debug(absl::StrCat("start ", i));
      std::this_thread::sleep_for(wait);
      logging::Error(absl::StrCat("end ", i));
      // Counted out before returning, so a task that has finished can't be added to the overlap of
      // the one that follows it.
      --running_;
      return result;
    };
  }

  std::shared_ptr<Messages> messages_ = std::make_shared<Messages>();
  logging::Outputs saved_;
  std::atomic<int> running_{0};
  std::atomic<int> most_{0};
  // Indexed by the task's number, so i must stay below 8; the longest list here uses 0 to 7.
  std::atomic<bool> started_[8] = {};
};

TEST_F(CallTasks, RecordsComeInListOrderWhateverOrderTheTasksEndIn) {
  std::vector<CallTask> tasks;
  // The waits are 80, 60, 40 and 20 ms, so with all four running the last task tends to end first.
  for (int i = 0; i < 4; ++i) tasks.push_back(Task(i, absl::OkStatus(), milliseconds(80 - 20 * i)));
  EXPECT_TRUE(RunSideBySide(tasks, 4).ok());
  EXPECT_EQ(messages_->Get(), (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "end 2",
                                                        "start 3", "end 3"}));
  EXPECT_GT(most_.load(), 1);  // they did overlap
}

TEST_F(CallTasks, AtMostTheBoundRunAtOnce) {
  std::vector<CallTask> tasks;
  for (int i = 0; i < 8; ++i) tasks.push_back(Task(i, absl::OkStatus(), milliseconds(20)));
  EXPECT_TRUE(RunSideBySide(tasks, 3).ok());
  // An upper limit and not an equality, because the real overlap depends on how the threads are
  // scheduled.
  EXPECT_LE(most_.load(), 3);
  EXPECT_EQ(messages_->Get().size(), 16u);
}

TEST_F(CallTasks, OneAtATimeRunsOnTheCallingThreadAndStopsAtTheFirstFailure) {
  const std::thread::id caller = std::this_thread::get_id();
  // Needs no lock: with a bound of 1 the tasks run on the caller's own thread.
  std::vector<std::thread::id> ran;
  std::vector<CallTask> tasks;
  for (int i = 0; i < 4; ++i) {
    tasks.push_back([&, i]() -> absl::Status {
      ran.push_back(std::this_thread::get_id());
      logging::Info(absl::StrCat("task ", i));
      return i == 1 ? absl::UnknownError("second") : absl::OkStatus();
    });
  }
  absl::Status status = RunSideBySide(tasks, 1);
  EXPECT_EQ(status.message(), "second");
  EXPECT_EQ(ran, (std::vector<std::thread::id>{caller, caller}));
  EXPECT_EQ(messages_->Get(), (std::vector<std::string>{"task 0", "task 1"}));
}

TEST_F(CallTasks, TheFirstFailureInListOrderWinsAndLaterRecordsAreDropped) {
  // Task 1 fails last, task 2 first: the call still fails as if they had run in order.
  std::vector<CallTask> tasks = {Task(0, absl::OkStatus(), milliseconds(10)),
                                 Task(1, absl::UnknownError("one"), milliseconds(120)),
                                 Task(2, absl::UnknownError("two"), milliseconds(0)),
                                 Task(3, absl::OkStatus(), milliseconds(0)),
                                 Task(4, absl::OkStatus(), milliseconds(0))};
  absl::Status status = RunSideBySide(tasks, 3);
  EXPECT_EQ(status.message(), "one");
  // Task 2 ran and logged, yet its records are absent because it stands after the failing task 1.
  EXPECT_EQ(messages_->Get(), (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1"}));
}

// The two flags fix the order: the first task fails only once the second is running, and the
// second asks only after that. Both must run together, so a bound of 1 would leave the first one
// waiting forever.
TEST_F(CallTasks, TasksAfterAFailureAreRefusedTheirNextQuery) {
  std::atomic<bool> started{false};
  std::atomic<bool> failed{false};
  absl::Status later;
  std::vector<CallTask> tasks = {[&]() -> absl::Status {
                                   while (!started) std::this_thread::sleep_for(milliseconds(1));
                                   failed = true;
                                   return absl::UnknownError("first");
                                 },
                                 [&]() -> absl::Status {
                                   started = true;
                                   while (!failed) std::this_thread::sleep_for(milliseconds(1));
                                   // The flag goes up just before the first task returns, so this
                                   // pause gives the runner time to take in the failure.
                                   std::this_thread::sleep_for(milliseconds(20));
                                   later = StillWanted();
                                   return later;
                                 }};
  EXPECT_EQ(RunSideBySide(tasks, 2).message(), "first");
  EXPECT_TRUE(absl::IsCancelled(later)) << later;
}

TEST_F(CallTasks, ACallerThatGoesAwayStopsEveryTaskAndTheCall) {
  std::atomic<bool> waits{true};
  // The scope's check reads waits by reference, so waits is declared first and outlives it.
  CallScope scope([&]() -> absl::Status { return waits ? absl::OkStatus() : absl::CancelledError("call cancelled"); });
  std::vector<CallTask> tasks;
  std::atomic<int> refused{0};
  for (int i = 0; i < 3; ++i) {
    tasks.push_back([&, i]() -> absl::Status {
      if (absl::Status first = StillWanted(); !first.ok()) return first;
      if (i == 0) waits = false;
      std::this_thread::sleep_for(milliseconds(30));
      absl::Status next = StillWanted();
      // Task 0 turns the caller away itself and then asks again, so at least one refusal is
      // counted. Tasks 1 and 2 may start after that and leave at the first check, uncounted.
      if (!next.ok()) ++refused;
      return next;
    });
  }
  absl::Status status = RunSideBySide(tasks, 3);
  EXPECT_TRUE(absl::IsCancelled(status)) << status;
  EXPECT_GE(refused.load(), 1);
  EXPECT_TRUE(absl::IsCancelled(scope.Stopped()));  // the call's own scope knows
}

TEST_F(CallTasks, NoTasksIsSuccess) { EXPECT_TRUE(RunSideBySide({}, 4).ok()); }

}  // namespace
}  // namespace db
