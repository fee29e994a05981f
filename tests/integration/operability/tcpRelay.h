// A TCP relay on a loopback port between the daemon and one of its databases, which a test
// turns against the daemon to play a database that goes away or answers slowly, without
// touching the real server that other tests share:
// - Down(): every open link is cut and new connections are closed as soon as they come;
// - Hold(): what the daemon sends stays unread in the relay, so its query waits for an answer;
// - Up() / Release(): back to relaying.
// Thread-safe.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace operability {

class TcpRelay {
 public:
  explicit TcpRelay(int upstreamPort);
  ~TcpRelay();

  int port() const { return port_; }
  void Down();
  void Up();
  void Hold();
  void Release();
  // True once, while holding, the daemon has sent something that waits in the relay.
  bool Holding() const { return held_.load(); }
  // The most connections the relay has had open at once.
  int PeakLinks() const { return peak_.load(); }

 private:
  struct Link;
  void AcceptLoop();
  void Pump(const std::shared_ptr<Link>& link);

  const int upstreamPort_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> down_{false};
  std::atomic<bool> holding_{false};
  std::atomic<bool> held_{false};
  std::atomic<int> open_{0};
  std::atomic<int> peak_{0};
  std::mutex mu_;
  std::vector<std::shared_ptr<Link>> links_;
  std::vector<std::thread> pumps_;
  std::thread acceptor_;
};

}  // namespace operability
