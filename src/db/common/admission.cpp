#include "db/common/admission.h"

#include <algorithm>
#include <utility>

namespace db {

Admission::Slot& Admission::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    Release();
    admission_ = other.admission_;
    other.admission_ = nullptr;
  }
  return *this;
}

void Admission::Slot::Release() {
  if (admission_ != nullptr) admission_->Leave();
  admission_ = nullptr;
}

Admission::Admission(size_t limit, std::chrono::steady_clock::duration recheck)
    : limit_(std::max<size_t>(limit, 1)), recheck_(recheck) {}

absl::StatusOr<Admission::Slot> Admission::Enter(const CallScope::Check& wanted) {
  const auto asked = std::chrono::steady_clock::now();
  std::unique_lock lock(mu_);
  if (queue_.empty() && holding_ < limit_) {
    ++holding_;
    lock.unlock();
    Observe(asked);
    return Slot(this);
  }
  Waiter me;
  queue_.push_back(&me);
  absl::Status stillWanted;
  while (!me.admitted) {
    if (me.turn.wait_for(lock, recheck_, [&me] { return me.admitted; })) break;
    // Asked without the lock: the check may take a lock of its own (ShareCurrentScope).
    lock.unlock();
    stillWanted = wanted ? wanted() : absl::OkStatus();
    lock.lock();
    if (!stillWanted.ok() && !me.admitted) {
      queue_.erase(std::find(queue_.begin(), queue_.end(), &me));
      lock.unlock();
      Observe(asked);
      return stillWanted;
    }
  }
  lock.unlock();
  Slot slot(this);
  Observe(asked);
  // The turn came while the call was being given up: it goes to the next in the queue.
  if (!stillWanted.ok()) return stillWanted;
  return slot;
}

void Admission::Leave() {
  std::lock_guard lock(mu_);
  if (queue_.empty()) {
    --holding_;
    return;
  }
  // Handed straight on, so that nobody arriving now can take it before the first waiter.
  Waiter* next = queue_.front();
  queue_.pop_front();
  next->admitted = true;
  next->turn.notify_one();  // under the lock: the waiter cannot leave (and free `next`) before
}

size_t Admission::Waiting() const {
  std::lock_guard lock(mu_);
  return queue_.size();
}

size_t Admission::Holding() const {
  std::lock_guard lock(mu_);
  return holding_;
}

void Admission::Observe(std::chrono::steady_clock::time_point asked) const {
  if (observer_) observer_->Waited(std::chrono::steady_clock::now() - asked);
}

absl::StatusOr<Admission::Slot> WaitTurn(Admission* admission) {
  if (admission == nullptr) return Admission::Slot();
  return admission->Enter([] { return StillWanted(); });
}

}  // namespace db
