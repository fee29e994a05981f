// A TCP relay between the client and the real server that a test can turn against the client:
// in "swallow" mode, the next bytes a client sends on an existing connection are dropped and
// that connection is closed without an answer, while the client's socket looks idle and healthy
// until then. That is how a connection that died while pooled looks from the client.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace chtest {

class TcpGate {
 public:
  explicit TcpGate(int upstream_port);
  ~TcpGate();
  int port() const { return port_; }
  // Connections open now will be closed on their next client bytes; later ones relay normally.
  void CutExistingOnNextRequest();
  int accepted() const { return accepted_.load(); }

 private:
  struct Link;
  void AcceptLoop();
  void Pump(std::shared_ptr<Link> link);

  int upstream_port_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::mutex mu_;
  std::vector<std::shared_ptr<Link>> links_;
  std::vector<std::thread> pumps_;
};

}  // namespace chtest
