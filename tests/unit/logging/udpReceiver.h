// A UDP socket on 127.0.0.1 (port chosen by the system) that collects GELF messages,
// putting chunked ones back together.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace logging::testing {

// Runs no thread: datagrams wait in the socket's buffer until a test asks for them. Chunks of
// unfinished messages stay in partial_ between calls, without a lock, so one thread at a time
// should receive.
class UdpReceiver {
 public:
  UdpReceiver() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(fd_, 0);
    // 8 MiB, so that a burst sent before the test starts reading is less likely to be dropped. The
    // system may grant less.
    int size = 8 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still 0, which lets the system choose one; getsockname then reads back
    // the choice.
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~UdpReceiver() { ::close(fd_); }

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // One datagram, or nothing after `timeout_ms` of silence.
  std::optional<std::string> ReceiveDatagram(int timeout_ms = 5000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
    // Larger than any UDP payload, so recv cannot cut a datagram short.
    std::string buf(65536, '\0');
    ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
    if (n < 0) return std::nullopt;
    buf.resize(static_cast<size_t>(n));
    return buf;
  }

  // The next whole message; chunks are collected by id until all have arrived.
  std::optional<std::string> ReceiveMessage(int timeout_ms = 5000) {
    // The timeout starts anew for each datagram, so a chunked message may take longer than
    // timeout_ms in total.
    while (auto datagram = ReceiveDatagram(timeout_ms)) {
      // A GELF chunk starts with 1e 0f, then 8 bytes of id, the sequence number and the count: 12
      // bytes before the data. Anything else is a whole message.
      if (datagram->size() < 2 || (*datagram)[0] != '\x1e' || (*datagram)[1] != '\x0f') {
        return datagram;
      }
      if (datagram->size() < 12) return std::nullopt;
      std::string id = datagram->substr(2, 8);
      auto seq = static_cast<unsigned char>((*datagram)[10]);
      auto count = static_cast<unsigned char>((*datagram)[11]);
      auto& parts = partial_[id];
      parts.resize(count);
      parts[seq] = datagram->substr(12);
      bool complete = true;
      // The optional tells a chunk that has not arrived from one that arrived empty.
      for (const auto& part : parts) complete = complete && part.has_value();
      if (complete) {
        std::string whole;
        for (const auto& part : parts) whole += *part;
        partial_.erase(id);
        return whole;
      }
    }
    return std::nullopt;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::map<std::string, std::vector<std::optional<std::string>>> partial_;
};

}  // namespace logging::testing
