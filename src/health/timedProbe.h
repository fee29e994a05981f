// One check of something the service depends on (a database ping), which a caller waits for
// only so long. The check itself may take longer: a database that accepts connections but never
// answers holds it until the client's socket time-outs. It then runs on to its end on a thread
// of its own, and no second check starts while it does, so a dead database never piles up
// threads. Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "absl/status/status.h"

namespace health {

class TimedProbe {
 public:
  explicit TimedProbe(std::function<absl::Status()> check);

  // Starts a check unless one is still running.
  void Start();
  // The outcome of the check running or last run, once it has ended; DEADLINE_EXCEEDED when it
  // has not ended by `deadline`.
  absl::Status Await(std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  const std::function<absl::Status()> check_;
  const std::shared_ptr<State> state_;  // shared with the running check's thread
};

}  // namespace health
