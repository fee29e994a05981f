// Runs the real marno-zarvel binary as a child process for a test, with extra environment
// variables and arguments, and stops it (SIGTERM, then SIGKILL) when the object goes away.
// Not thread-safe; one object per daemon.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class DaemonProcess {
 public:
  DaemonProcess(std::map<std::string, std::string> env, std::vector<std::string> args = {});
  ~DaemonProcess();
  DaemonProcess(const DaemonProcess&) = delete;
  DaemonProcess& operator=(const DaemonProcess&) = delete;

  // Waits until something accepts TCP connections on 127.0.0.1:port. False when the process
  // ended first or the time ran out.
  bool WaitForPort(int port, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits for the process to end and returns its exit status; nullopt on time-out or signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Everything the process wrote to standard output and standard error so far.
  std::string Stdout() const;
  std::string Stderr() const;
  bool Running();
  // Sends `signal` to the process, for tests of how it handles one.
  void Signal(int signal);

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
  std::string out_path_;
  std::string err_path_;
};

}  // namespace testsupport
