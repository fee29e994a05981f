// A background thread that hands freed memory back to the system at a fixed period, so the
// daemon's size follows the memory its calls hold rather than the most they ever held.
//
// Created and destroyed by one thread; `release` runs on the releaser's own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "absl/base/thread_annotations.h"

namespace memory {

class Releaser {
 public:
  // Calls `release` every `period` from a thread of its own until destroyed.
  explicit Releaser(std::chrono::milliseconds period, std::function<void()> release);
  // Stops the thread, waiting for a release in progress to end.
  ~Releaser();

  Releaser(const Releaser&) = delete;
  Releaser& operator=(const Releaser&) = delete;

 private:
  void Run();

  const std::chrono::milliseconds period_;
  const std::function<void()> release_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stopping_ ABSL_GUARDED_BY(mu_) = false;
  std::thread thread_;
};

}  // namespace memory
