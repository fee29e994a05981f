// SIGTERM and SIGINT as an event a thread can wait for. The handler only writes the signal's
// number to a pipe (the one thing a handler may safely do); a waiting thread reads it and does
// the real work. Once a signal has arrived, that signal's default action is back, so a second
// Ctrl-C ends the process at once. One object per process; installed for its lifetime.
#pragma once

#include <memory>

#include "absl/status/statusor.h"

namespace app {

class StopSignal {
 public:
  static absl::StatusOr<std::unique_ptr<StopSignal>> Install();
  // Restores the default actions.
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Blocks until SIGTERM or SIGINT arrives and returns its number, or returns 0 after Cancel.
  int Wait();
  // Ends a Wait (now or to come) without a signal.
  void Cancel();

 private:
  StopSignal(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}

  int readFd_;
  int writeFd_;
};

}  // namespace app
