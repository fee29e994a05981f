/*
 * Forks and execs the daemon with its output redirected to two files, then follows it by polling.
 * The constructor starts the child; Running() reaps it without blocking and records the end in
 * exit_status_, which both waits, Signal() and the destructor go through. Output is read back from
 * the files, so a test can fetch it while the child runs or after it has ended, until the
 * destructor unlinks them.
 */
#include "support/daemonProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/testEnv.h"

namespace testsupport {

std::string DaemonPath() { return ZARVEL_DAEMON_PATH; }

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A completed TCP handshake is the whole test; the connection is closed again with nothing sent.
bool PortAccepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

DaemonProcess::DaemonProcess(std::map<std::string, std::string> env,
                             std::vector<std::string> args) {
  // Chosen before the fork, so that the child writing the files and the parent reading them use
  // the same paths.
  std::string base = UniqueName("/tmp/zarvel-daemon");
  out_path_ = base + ".out";
  err_path_ = base + ".err";
  std::vector<std::string> argv_storage = {DaemonPath()};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Runs in the child only, so the test's own environment stays as it was. The 1 overwrites
    // inherited values; other variables pass through execv unchanged.
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    // These pointers refer into argv_storage, which therefore must not change before execv.
    for (auto& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

DaemonProcess::~DaemonProcess() {
  if (Running()) {
    ::kill(pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(5))) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  ::unlink(out_path_.c_str());
  ::unlink(err_path_.c_str());
}

bool DaemonProcess::Running() {
  // After the child is reaped its pid may be reused, so it must not be waited for again.
  if (exit_status_ || pid_ <= 0) return false;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // An exit with code 3 is stored as 3, an end by a signal as -1, which WaitForExit() reports as
  // nullopt.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

void DaemonProcess::Signal(int signal) {
  if (Running()) ::kill(pid_, signal);
}

bool DaemonProcess::WaitForPort(int port, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Checked in each round, so that a daemon that dies at startup ends the wait early instead of
    // using up the timeout.
    if (!Running()) return false;
    if (PortAccepts(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::optional<int> DaemonProcess::WaitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Running()) {
      if (exit_status_ && *exit_status_ >= 0) return exit_status_;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::string DaemonProcess::Stdout() const { return ReadFile(out_path_); }
std::string DaemonProcess::Stderr() const { return ReadFile(err_path_); }

}  // namespace testsupport
