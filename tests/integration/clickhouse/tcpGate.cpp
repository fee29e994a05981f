/*
 * Relays bytes between a client and a server on the loopback interface, and breaks that relay on
 * demand. One thread accepts connections and gives each relayed one a pump thread that copies in
 * both directions. The mode decides the fate of a connection when it is accepted, while the cut
 * flag acts on links that already exist. Sockets of relayed and silent connections stay open as
 * descriptors until the destructor has joined the threads.
 */
#include "integration/clickhouse/tcpGate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace chtest {

// Shared by links_ and its pump. The test thread sets `cut` while the pump reads it, hence the
// atomic.
struct TcpGate::Link {
  int client = -1;
  int server = -1;
  std::atomic<bool> cut{false};
};

namespace {

int ConnectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Port 0 lets the kernel choose a free port, which getsockname then reads back. The accept thread
// starts last, once the members it uses are set.
TcpGate::TcpGate(int upstream_port, Mode mode) : upstream_port_(upstream_port), mode_(mode) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(listen_fd_, 64) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("gate: cannot listen");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: shutdown wakes accept, and joining the acceptor ensures that no link or pump
// is added later. Shutting the links down wakes the pumps, and descriptors are closed only after
// the join, so no pump can touch a reused number.
TcpGate::~TcpGate() {
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  acceptor_.join();
  ::close(listen_fd_);
  {
    std::lock_guard lock(mu_);
    for (auto& link : links_) {
      ::shutdown(link->client, SHUT_RDWR);
      ::shutdown(link->server, SHUT_RDWR);
    }
  }
  for (std::thread& t : pumps_) t.join();
  for (auto& link : links_) {
    ::close(link->client);
    ::close(link->server);
  }
  for (int fd : silent_) ::close(fd);
}

void TcpGate::CutExistingOnNextRequest() {
  std::lock_guard lock(mu_);
  for (auto& link : links_) link->cut = true;
}

void TcpGate::AcceptLoop() {
  while (!stopping_) {
    int client = ::accept(listen_fd_, nullptr, nullptr);
    if (client < 0) return;
    // Reads the mode once, so a concurrent SetMode cannot split the handling of one connection.
    if (Mode mode = mode_; mode != Mode::kRelay) {
      ++accepted_;
      std::lock_guard lock(mu_);
      if (mode == Mode::kSilent) {
        silent_.push_back(client);
      } else {
        ::close(client);
      }
      continue;
    }
    int server = ConnectLoopback(upstream_port_);
    if (server < 0) {
      ::close(client);
      continue;
    }
    ++accepted_;
    auto link = std::make_shared<Link>();
    link->client = client;
    link->server = server;
    std::lock_guard lock(mu_);
    links_.push_back(link);
    pumps_.emplace_back([this, link] { Pump(link); });
  }
}

void TcpGate::Pump(std::shared_ptr<Link> link) {
  char buf[65536];
  pollfd fds[2] = {{link->client, POLLIN, 0}, {link->server, POLLIN, 0}};
  while (!stopping_) {
    // The 200 ms limit lets an idle pump notice stopping_.
    if (::poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      ssize_t n = ::recv(fds[i].fd, buf, sizeof(buf), 0);
      // The flag is tested after recv and only for the client's side, so the request is taken and
      // dropped, never forwarded.
      if (n <= 0 || (i == 0 && link->cut)) {
        // Closing both ends without forwarding: the client sees end of stream and nothing else.
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->server, SHUT_RDWR);
        return;
      }
      int to = i == 0 ? link->server : link->client;
      // send may take only part of the buffer. MSG_NOSIGNAL turns a closed peer into an error
      // instead of a SIGPIPE that would kill the test.
      for (ssize_t sent = 0; sent < n;) {
        ssize_t m = ::send(to, buf + sent, n - sent, MSG_NOSIGNAL);
        if (m <= 0) return;
        sent += m;
      }
    }
  }
}

}  // namespace chtest
