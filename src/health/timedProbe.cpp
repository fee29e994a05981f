/*
 * Runs a check on a detached thread and passes its outcome to waiters through mutex-guarded state;
 * an Await before any Start returns the initial Unavailable status at once.
 */
#include "absl/base/thread_annotations.h"
#include "health/timedProbe.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "absl/strings/str_cat.h"

namespace health {

struct TimedProbe::State {
  std::mutex mu;
  std::condition_variable ended;
  bool running ABSL_GUARDED_BY(mu) = false;
  absl::Status last ABSL_GUARDED_BY(mu) = absl::UnavailableError("not checked yet");
};

TimedProbe::TimedProbe(std::function<absl::Status()> check)
    : check_(std::move(check)), state_(std::make_shared<State>()) {}

void TimedProbe::Start() {
  std::lock_guard lock(state_->mu);
  if (state_->running) return;
  try {
    // The thread holds its own copies, so it can finish even after the probe is destroyed.
    std::thread([state = state_, check = check_] {
      absl::Status outcome = check();
      std::lock_guard lock(state->mu);
      state->last = std::move(outcome);
      state->running = false;
      state->ended.notify_all();
    }).detach();
    // Not too late: the thread must take the mutex held here before it can clear the flag.
    state_->running = true;
  } catch (const std::system_error& e) {
    // The flag stays false, so Await returns this error without waiting.
    state_->last = absl::ResourceExhaustedError(absl::StrCat("cannot start a check: ", e.what()));
  }
}

absl::Status TimedProbe::Await(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mu);
  if (!state_->ended.wait_until(lock, deadline, [this] { return !state_->running; })) {
    return absl::DeadlineExceededError("no answer in time");
  }
  return state_->last;
}

}  // namespace health
