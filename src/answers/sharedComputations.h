// Identical calls in flight share one computation: the first caller of a key computes, on its
// own thread; callers of the same key that come while it runs wait for its answer (or error)
// instead of computing it again. Thread-safe.
//
// Who the computation works for: every caller still waiting for it. It runs inside a scope of
// its own (db::CallScope::Detached) whose check is OK while any waiting caller's check is OK, so
// - a caller that leaves (cancelled, deadline passed) stops only its own wait, and the queries
//   go on for the others, the first caller included: its thread keeps computing;
// - the computation is held to no single caller's deadline: it runs while the caller with the
//   latest deadline still waits, and each caller leaves on its own deadline;
// - once no caller waits, its next query is refused as a lone caller's would be, and callers
//   that come after that start a computation of their own rather than join a stopped one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "absl/status/statusor.h"
#include "db/common/callScope.h"

namespace answers {

class SharedComputations {
 public:
  using Answer = absl::StatusOr<std::string>;

  // A waiting caller looks at its check this often.
  explicit SharedComputations(std::chrono::milliseconds poll = std::chrono::milliseconds(50)) : poll_(poll) {}

  struct Outcome {
    Answer answer;        // the computation's answer, or why this caller stopped waiting
    bool joined = false;  // another caller's computation answered (or this caller left it)
  };

  // `caller` says whether this caller still waits (OK) or why not; it is asked from other
  // threads too, one at a time, until Run returns; empty means always waiting.
  // `compute` runs at most once per computation, on the thread of its first caller.
  Outcome Run(const std::string& key, db::CallScope::Check caller, const std::function<Answer()>& compute);

  // Computations running now, and the callers waiting for them (their first callers included).
  size_t Running() const;
  size_t Waiting() const;

 private:
  struct Computation {
    std::vector<std::pair<uint64_t, db::CallScope::Check>> waiters;
    bool done = false;
    Answer answer;
    std::condition_variable finished;
  };

  absl::Status AnyoneWaits(const std::string& key, const std::shared_ptr<Computation>& c);
  Outcome Join(std::unique_lock<std::mutex>& lock, std::shared_ptr<Computation> c, db::CallScope::Check caller)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_);
  void Forget(const std::string& key, const std::shared_ptr<Computation>& c) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_);

  const std::chrono::milliseconds poll_;
  mutable std::mutex mu_;
  std::unordered_map<std::string, std::shared_ptr<Computation>> running_ ABSL_GUARDED_BY(mu_);
  uint64_t nextWaiter_ ABSL_GUARDED_BY(mu_) = 0;
};

}  // namespace answers
