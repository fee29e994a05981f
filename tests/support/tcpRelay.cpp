/*
 * Accepts connections on a loopback port in one thread, pairs each relayed one with a connection
 * to the real server, and gives that pair a pump thread that copies bytes both ways. The control
 * methods mostly set atomic flags, which the threads read as they go round; the mutex guards the
 * lists of links and silent sockets. Sockets of a link are only shut down while threads run and
 * are closed in the destructor, so no pump meets a reused descriptor.
 */
#include "support/tcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

struct TcpRelay::Link {
  int client = -1;
  int server = -1;
  std::atomic<bool> cut{false};
};

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// send() may take only part of the data, so it repeats until all is gone. Without MSG_NOSIGNAL,
// writing to a closed peer would raise SIGPIPE and could end the whole test process.
bool SendAll(int fd, const char* data, ssize_t size) {
  for (ssize_t sent = 0; sent < size;) {
    ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

TcpRelay::TcpRelay(int upstreamPort, Mode mode) : upstreamPort_(upstreamPort), mode_(mode) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose a free port, which getsockname() then reads back.
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof(addr);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("relay: cannot listen");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TcpRelay::~TcpRelay() {
  stopping_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  // The acceptor ends first, so that no link or pump is added while the lists below are walked
  // without the lock.
  acceptor_.join();
  ::close(listenFd_);
  Down();
  for (std::thread& pump : pumps_) pump.join();
  for (const auto& link : links_) {
    ::close(link->client);
    ::close(link->server);
  }
  for (int fd : silent_) ::close(fd);
}

void TcpRelay::Down() {
  // Set before the links are cut, so a client that reconnects on seeing the cut is hung up on.
  mode_ = Mode::kHangUp;
  std::lock_guard lock(mu_);
  for (const auto& link : links_) {
    ::shutdown(link->client, SHUT_RDWR);
    ::shutdown(link->server, SHUT_RDWR);
  }
}

void TcpRelay::Up() { mode_ = Mode::kRelay; }

void TcpRelay::Hold() {
  // Cleared before holding starts; the other way round could wipe out a report a pump had just
  // made.
  held_ = false;
  holding_ = true;
}

void TcpRelay::Release() { holding_ = false; }

void TcpRelay::CutExistingOnNextRequest() {
  std::lock_guard lock(mu_);
  for (const auto& link : links_) link->cut = true;
}

void TcpRelay::AcceptLoop() {
  while (!stopping_) {
    int client = ::accept(listenFd_, nullptr, nullptr);
    if (client < 0) return;
    // The mode is read once, as another thread may change it between the two comparisons.
    if (const Mode mode = mode_; mode != Mode::kRelay) {
      ++accepted_;
      if (mode == Mode::kSilent) {
        std::lock_guard lock(mu_);
        silent_.push_back(client);
      } else {
        ::close(client);  // what a database that has gone away looks like
      }
      continue;
    }
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in upstream = Loopback(upstreamPort_);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&upstream), sizeof(upstream)) != 0) {
      if (server >= 0) ::close(server);
      ::close(client);
      continue;
    }
    ++accepted_;
    auto link = std::make_shared<Link>();
    link->client = client;
    link->server = server;
    const int open = ++open_;
    // Raises the peak unless it is already as high; a failed exchange reloads `peak` and the test
    // is made again.
    for (int peak = peak_.load(); open > peak && !peak_.compare_exchange_weak(peak, open);) {
    }
    std::lock_guard lock(mu_);
    links_.push_back(link);
    pumps_.emplace_back([this, link] { Pump(link); });
  }
}

void TcpRelay::Pump(const std::shared_ptr<Link>& link) {
  char buffer[65536];
  while (!stopping_) {
    // While holding, the client's bytes are not waited for. The 20 ms limit lets the pump notice
    // changed flags on a quiet link.
    pollfd fds[2] = {{link->client, static_cast<short>(holding_ ? 0 : POLLIN), 0}, {link->server, POLLIN, 0}};
    ::poll(fds, 2, 20);
    // Asked again after the wait: bytes that came while Hold() was being called stay unread too.
    const bool hold = holding_;
    if (hold) {
      int waiting = 0;
      // FIONREAD tells how many bytes wait without taking them.
      if (::ioctl(link->client, FIONREAD, &waiting) == 0 && waiting > 0) held_ = true;
    }
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || (i == 0 && hold)) continue;
      ssize_t n = ::recv(fds[i].fd, buffer, sizeof(buffer), 0);
      // A cut link forwards nothing more: the client sees end of stream and no answer.
      if (n <= 0 || (i == 0 && link->cut) || !SendAll(i == 0 ? link->server : link->client, buffer, n)) {
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->server, SHUT_RDWR);
        --open_;
        return;
      }
    }
  }
}

}  // namespace testsupport
