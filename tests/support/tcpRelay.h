// A TCP relay on a loopback port between a client (the daemon, or a pool under test) and one of
// the real servers, which a test turns against the client to play a database that goes away,
// answers slowly or is no working server at all, without touching the real server that other
// tests share:
// - Down(): every open link is cut and new connections are closed as soon as they come; Up():
//   back to relaying;
// - Hold(): what the client sends stays unread in the relay, so its query waits for an answer;
//   Release(): let it through;
// - CutExistingOnNextRequest(): the next bytes a client sends on a link open now are dropped and
//   that link is closed without an answer, while the client's socket looks idle and healthy until
//   then (a connection that died while pooled);
// - SetMode(): what happens to connections accepted from now on: relayed, held open without a
//   byte ever read or written (a host that never answers), or closed at once (one that hangs up).
// Thread-safe.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class TcpRelay {
 public:
  enum class Mode { kRelay, kSilent, kHangUp };

  explicit TcpRelay(int upstreamPort, Mode mode = Mode::kRelay);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int port() const { return port_; }
  void Down();
  void Up();
  void Hold();
  void Release();
  void CutExistingOnNextRequest();
  void SetMode(Mode mode) { mode_ = mode; }
  // True once, while holding, the client has sent something that waits in the relay.
  bool Holding() const { return held_.load(); }
  // The most connections the relay has had open at once.
  int PeakLinks() const { return peak_.load(); }
  // Connections accepted so far and relayed, held or hung up on; not those the server refused.
  int accepted() const { return accepted_.load(); }

 private:
  struct Link;
  void AcceptLoop();
  void Pump(const std::shared_ptr<Link>& link);

  const int upstreamPort_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<Mode> mode_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> holding_{false};
  std::atomic<bool> held_{false};
  std::atomic<int> open_{0};
  std::atomic<int> peak_{0};
  std::atomic<int> accepted_{0};
  std::mutex mu_;
  std::vector<std::shared_ptr<Link>> links_;
  std::vector<std::thread> pumps_;
  std::vector<int> silent_;  // held open, never read or written
  std::thread acceptor_;
};

}  // namespace testsupport
