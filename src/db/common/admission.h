// A bounded number of holders at once, the rest waiting their turn in a fair queue: the daemon
// keeps the queries it sends to one database, or its heaviest calls, to what the database and
// the memory can bear, instead of letting overload turn into refusals and time-outs.
//
// Turns are given in the order they were asked for: a freed slot goes straight to the first in
// the queue, so a newcomer never overtakes a waiter. A waiter whose call is no longer wanted
// (its caller cancelled it or its deadline passed, see callScope.h) leaves the queue within one
// recheck and gets the status the call then ends with. A waiter holds nothing but its place:
// a query takes its connection only once it has its turn.
//
// A holder must not wait for another turn of the same Admission while it holds one: with every
// slot held by such holders nobody would ever move. The pools take a slot around one query and
// release it when the query's answer is read, so a call never holds one while it waits.
//
// Thread-safe. An Admission must outlive its slots.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "absl/base/thread_annotations.h"
#include "absl/status/statusor.h"
#include "db/common/callScope.h"

namespace db {

// Told how long each turn was waited for (zero when a slot was free), whether it was given or
// the waiter left. Set at start-up; called from every waiting thread at once, so it must be
// thread-safe and quick.
class AdmissionObserver {
 public:
  virtual ~AdmissionObserver() = default;
  virtual void Waited(std::chrono::steady_clock::duration waited) = 0;
};

class Admission {
 public:
  // How often a waiter asks whether its call is still wanted. The call's context tells nobody
  // when its caller goes away, so a waiter has to ask; this bounds how late it notices.
  static constexpr std::chrono::milliseconds kRecheck{50};

  // One turn, given back when the slot goes away. An empty slot holds nothing.
  class Slot {
   public:
    Slot() = default;
    Slot(Slot&& other) noexcept : admission_(other.admission_) { other.admission_ = nullptr; }
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { Release(); }

    bool held() const { return admission_ != nullptr; }
    void Release();

   private:
    friend class Admission;
    explicit Slot(Admission* admission) : admission_(admission) {}
    Admission* admission_ = nullptr;
  };

  // REQUIRES: limit >= 1.
  explicit Admission(size_t limit, std::chrono::steady_clock::duration recheck = kRecheck);
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;

  // Waits for a turn, asking `wanted` (empty: always wanted) every recheck while it waits; its
  // first failure ends the wait with that status and no slot.
  absl::StatusOr<Slot> Enter(const CallScope::Check& wanted);

  size_t limit() const { return limit_; }
  size_t Waiting() const;
  size_t Holding() const;

  // Set at start-up, before the first Enter.
  void SetObserver(std::shared_ptr<AdmissionObserver> observer) { observer_ = std::move(observer); }

 private:
  struct Waiter {
    std::condition_variable turn;
    bool admitted = false;
  };

  void Leave();
  void Observe(std::chrono::steady_clock::time_point asked) const;

  const size_t limit_;
  const std::chrono::steady_clock::duration recheck_;
  std::shared_ptr<AdmissionObserver> observer_;
  mutable std::mutex mu_;
  size_t holding_ ABSL_GUARDED_BY(mu_) = 0;
  std::deque<Waiter*> queue_ ABSL_GUARDED_BY(mu_);
};

// A turn of `admission` for the call served on this thread, bounded by that call's caller (see
// StillWanted); an empty slot at once when `admission` is null (no limit).
absl::StatusOr<Admission::Slot> WaitTurn(Admission* admission);

}  // namespace db
