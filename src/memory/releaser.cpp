/*
 * Runs a callback periodically on its own thread; the stop flag also cuts the wait short.
 */
#include "memory/releaser.h"

#include <utility>

namespace memory {

Releaser::Releaser(std::chrono::milliseconds period, std::function<void()> release)
    : period_(period), release_(std::move(release)), thread_([this] { Run(); }) {}

Releaser::~Releaser() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Releaser::Run() {
  std::unique_lock lock(mu_);
  while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
    // Unlocked so the destructor can set stopping_ while a release runs.
    lock.unlock();
    release_();
    lock.lock();
  }
}

}  // namespace memory
