/*
 * Run either joins the computation registered under a key or registers one and computes unlocked,
 * while the computation's scope asks AnyoneWaits whether to go on. One mutex guards the registry,
 * the waiter lists and the results.
 */
#include "answers/sharedComputations.h"

#include <algorithm>

namespace answers {
namespace {

absl::Status Ask(const db::CallScope::Check& caller) { return caller ? caller() : absl::OkStatus(); }

}  // namespace

SharedComputations::Outcome SharedComputations::Run(const std::string& key, db::CallScope::Check caller,
                                                    const std::function<Answer()>& compute) {
  std::unique_lock lock(mu_);
  if (auto found = running_.find(key); found != running_.end()) return Join(lock, found->second, std::move(caller));

  auto computation = std::make_shared<Computation>();
  computation->waiters.emplace_back(nextWaiter_++, std::move(caller));
  running_.emplace(key, computation);
  // The lock must be free during compute: joiners need it, and so does AnyoneWaits, which would
  // otherwise deadlock on this thread.
  lock.unlock();

  Answer answer = absl::UnknownError("no answer");
  {
    db::CallScope scope([this, &key, computation] { return AnyoneWaits(key, computation); },
                        db::CallScope::Detached{});
    answer = compute();
  }

  lock.lock();
  Forget(key, computation);
  computation->answer = answer;
  computation->done = true;
  // The callers' checks must not be used after their Run returns.
  computation->waiters.clear();  // no check is asked from here on
  computation->finished.notify_all();
  return {std::move(answer), false};
}

size_t SharedComputations::Running() const {
  std::lock_guard lock(mu_);
  return running_.size();
}

size_t SharedComputations::Waiting() const {
  std::lock_guard lock(mu_);
  size_t waiting = 0;
  for (const auto& [key, c] : running_) waiting += c->waiters.size();
  return waiting;
}

absl::Status SharedComputations::AnyoneWaits(const std::string& key, const std::shared_ptr<Computation>& c) {
  std::lock_guard lock(mu_);
  absl::Status gone = absl::CancelledError("no caller waits");
  for (const auto& [id, check] : c->waiters) {
    absl::Status waits = Ask(check);
    // One caller still waiting is enough; otherwise the last refusal is returned.
    if (waits.ok()) return waits;
    gone = waits;
  }
  // Stopped for good: whoever asks for the same answer from now on computes it afresh.
  Forget(key, c);
  return gone;
}

SharedComputations::Outcome SharedComputations::Join(std::unique_lock<std::mutex>& lock,
                                                     std::shared_ptr<Computation> c, db::CallScope::Check caller) {
  const uint64_t id = nextWaiter_++;
  c->waiters.emplace_back(id, caller);
  while (!c->done) {
    // Waiting releases the lock; the timeout lets this caller notice its own cancellation.
    c->finished.wait_for(lock, poll_);
    if (c->done) break;
    if (absl::Status waits = Ask(caller); !waits.ok()) {
      std::erase_if(c->waiters, [id](const auto& w) { return w.first == id; });
      return {waits, true};
    }
  }
  return {c->answer, true};
}

void SharedComputations::Forget(const std::string& key, const std::shared_ptr<Computation>& c) {
  // After AnyoneWaits drops a computation, a newer one may hold the same key, so only the matching
  // entry is erased.
  if (auto found = running_.find(key); found != running_.end() && found->second == c) running_.erase(found);
}

}  // namespace answers
