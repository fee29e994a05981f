/*
 * Turns a signal into one byte in a pipe: the handler writes the signal's number, Cancel writes 0,
 * and Wait returns whichever byte it reads first. A byte written before Wait is called stays in
 * the pipe until then.
 */
#include "app/stopSignal.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "absl/strings/str_cat.h"

namespace app {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// A handler receives nothing but the signal number, so it finds the pipe through this global.
std::atomic<int> g_writeFd{-1};

void OnStopSignal(int signal) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // Non-blocking: should the pipe ever be full, a stop is already on its way.
  [[maybe_unused]] ssize_t written = ::write(g_writeFd.load(), &number, 1);
  errno = saved;
}

}  // namespace

absl::StatusOr<std::unique_ptr<StopSignal>> StopSignal::Install() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return absl::InternalError(absl::StrCat("cannot create the stop-signal pipe: ", std::strerror(errno)));
  }
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  // The object owns both descriptors before any handler is set, so a failed return below closes
  // them and restores the default actions.
  std::unique_ptr<StopSignal> stop(new StopSignal(fds[0], fds[1]));
  // Stored before sigaction, so that the handler finds the pipe from its first run.
  g_writeFd.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : kSignals) {
    if (::sigaction(signal, &action, nullptr) != 0) {
      return absl::InternalError(absl::StrCat("cannot handle signal ", signal, ": ", std::strerror(errno)));
    }
  }
  return stop;
}

StopSignal::~StopSignal() {
  // The handlers go first, so a later signal does not write to a closed descriptor.
  for (int signal : kSignals) ::signal(signal, SIG_DFL);
  g_writeFd.store(-1);
  ::close(readFd_);
  ::close(writeFd_);
}

int StopSignal::Wait() {
  unsigned char number = 0;
  while (true) {
    ssize_t n = ::read(readFd_, &number, 1);
    if (n == 1) return number;
    if (n < 0 && errno == EINTR) continue;
    return 0;  // the pipe failed: nothing more will arrive
  }
}

void StopSignal::Cancel() {
  const unsigned char none = 0;
  [[maybe_unused]] ssize_t written = ::write(writeFd_, &none, 1);
}

}  // namespace app
