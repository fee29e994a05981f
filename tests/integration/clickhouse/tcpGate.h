// A TCP relay between the client and the real server that a test can turn against the client:
// in "swallow" mode, the next bytes a client sends on an existing connection are dropped and
// that connection is closed without an answer, while the client's socket looks idle and healthy
// until then. That is how a connection that died while pooled looks from the client.
//
// It can also stand for a host that is not a working server: one that accepts connections and
// then never sends a byte, or one that hangs up on every connection at once.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace chtest {

class TcpGate {
 public:
  // What happens to connections accepted from now on.
  enum class Mode { kRelay, kSilent, kHangUp };

  explicit TcpGate(int upstream_port, Mode mode = Mode::kRelay);
  ~TcpGate();
  int port() const { return port_; }
  // Connections open now will be closed on their next client bytes; later ones relay normally.
  void CutExistingOnNextRequest();
  void SetMode(Mode mode) { mode_ = mode; }
  // Connections accepted so far, whatever was done with them.
  int accepted() const { return accepted_.load(); }

 private:
  struct Link;
  void AcceptLoop();
  void Pump(std::shared_ptr<Link> link);

  int upstream_port_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<Mode> mode_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::mutex mu_;
  std::vector<std::shared_ptr<Link>> links_;
  std::vector<std::thread> pumps_;
  std::vector<int> silent_;  // held open, never read or written
};

}  // namespace chtest
