/*
 * Runs TCP sockets in non-blocking mode and adds the waiting itself: each send or recv is tried
 * first, and poll is entered only when the kernel cannot proceed. The time-out therefore limits
 * one wait without progress, not a whole transfer. Connect walks the resolved addresses through
 * ConnectOne and hands the first connected descriptor to a Socket, which closes it. I/O failures
 * come back as status values, and those that mean a lost peer carry a fixed text that IsPeerGone
 * looks for.
 */
#include "db/clickhouse/socket.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "text/strings.h"


namespace db::clickhouse {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
// IsPeerGone searches messages for this text, so each error that reports a closed peer must
// contain it.
constexpr std::string_view kPeerGone = "connection closed by the server";

absl::Status Errno(std::string_view what, int err) {
  if (err == ECONNRESET || err == EPIPE) {
    return absl::UnavailableError(text::Cat(what, ": ", kPeerGone, " (", std::strerror(err), ")"));
  }
  return absl::UnavailableError(text::Cat(what, ": ", std::strerror(err)));
}

// Waits for `events` on `fd`. poll restarts after a signal, with the time already spent lost;
// the bound stays a bound.
absl::Status Wait(int fd, short events, std::chrono::milliseconds timeout, std::string_view what) {
  pollfd p{fd, events, 0};
  while (true) {
    int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(timeout.count(), INT32_MAX)));
    // POLLERR and POLLHUP also end up here as success; the caller's next system call on the socket
    // reports the actual error.
    if (r > 0) return absl::OkStatus();
    if (r == 0) return absl::DeadlineExceededError(text::Cat(what, ": timed out"));
    if (errno != EINTR) return Errno(what, errno);
  }
}

absl::StatusOr<int> ConnectOne(const addrinfo& ai, std::chrono::milliseconds timeout) {
  int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) return Errno("socket", errno);
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect: the attempt goes on and poll
    // waits for its end.
    if (errno != EINPROGRESS) {
      absl::Status s = Errno("connect", errno);
      ::close(fd);
      return s;
    }
    absl::Status s = Wait(fd, POLLOUT, timeout, "connect");
    int err = 0;
    socklen_t len = sizeof(err);
    // Becoming writable only says that the attempt has ended. SO_ERROR tells how, so a refused
    // connection is found here and not at the first write.
    if (s.ok() && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err != 0) {
      s = Errno("connect", err);
    }
    if (!s.ok()) {
      ::close(fd);
      return s;
    }
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));  // small requests, answered at once
  return fd;
}

}  // namespace

absl::StatusOr<Socket> Socket::Connect(const Endpoint& endpoint, std::chrono::milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(endpoint.port);
  int rc = ::getaddrinfo(endpoint.host.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) {
    return absl::UnavailableError(text::Cat("resolve ", endpoint.host, ": ", ::gai_strerror(rc)));
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
  // Returned as it stands only if the list is empty; otherwise the last address's failure replaces
  // it.
  absl::Status last = absl::UnavailableError(text::Cat("resolve ", endpoint.host, ": no address"));
  for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    // Each address gets the full time-out: with 10 s and two silent addresses, Connect can take 20
    // s.
    absl::StatusOr<int> fd = ConnectOne(*ai, timeout);
    if (fd.ok()) return Socket(*fd);
    last = fd.status();
  }
  // Keeps the code, so a connect time-out is still DeadlineExceeded after the address is put in
  // front.
  return absl::Status(last.code(), text::Cat(endpoint.host, ":", endpoint.port, ": ", last.message()));
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    // Leaves one owner, so the descriptor is not closed a second time by the other object's
    // destructor.
    other.fd_ = -1;
    chunk_ = std::move(other.chunk_);
  }
  return *this;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

absl::Status Socket::WriteAll(std::string_view bytes, std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      // send may take only part: if 60 of 100 bytes go out, the loop continues with the other 40.
      // An error can thus leave a request partly sent.
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      absl::Status s = Wait(fd_, POLLOUT, timeout, "write");
      if (!s.ok()) return s;
      continue;
    }
    return Errno("write", errno);
  }
  return absl::OkStatus();
}

absl::Status Socket::ReadSome(std::string& out, std::chrono::milliseconds timeout) {
  // Allocated on the first read and kept for later ones, without zeroing the 64 KiB.
  if (!chunk_) chunk_ = std::make_unique_for_overwrite<char[]>(kReadChunk);
  while (true) {
    ssize_t n = ::recv(fd_, chunk_.get(), kReadChunk, 0);
    if (n > 0) {
      out.append(chunk_.get(), static_cast<size_t>(n));
      return absl::OkStatus();
    }
    if (n == 0) return absl::UnavailableError(text::Cat("read: ", kPeerGone));
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Errno("read", errno);
    absl::Status s = Wait(fd_, POLLIN, timeout, "read");
    if (!s.ok()) return s;
  }
}

bool Socket::Quiet() const {
  char byte;
  // MSG_PEEK leaves a pending byte in place. Data, end of stream (0) and errors other than "would
  // block" all make the answer false.
  ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool IsPeerGone(const absl::Status& status) {
  return absl::IsUnavailable(status) && std::string_view(status.message().data(), status.message().size()).find(kPeerGone) != std::string_view::npos;
}

}  // namespace db::clickhouse
