/*
 * Ships log records to a GELF receiver over a connected UDP socket. Create resolves the address
 * and connects before any sender exists, so a bad address comes back as a status. After that,
 * Write puts copies into a bounded queue, and a single background thread takes them out, turns
 * each into datagrams and sends them. The queue, its two counters and the stop flag share one
 * mutex, which is released while a record is formatted and sent.
 */
#include "logging/gelfSender.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "absl/strings/numbers.h"
#include "absl/strings/str_cat.h"
#include "logging/gelfMessage.h"

namespace logging {
namespace {

// Splits "host:port" or "[v6]:port".
absl::Status SplitHostPort(std::string_view text, std::string& host, std::string& port) {
  // The last colon separates the port, so "[::1]:12201" gives "[::1]" and "12201"; the brackets
  // come off below because getaddrinfo expects a bare address.
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
    return absl::InvalidArgumentError(
        absl::StrCat("GELF address \"", std::string(text), "\" is not host:port"));
  }
  std::string_view h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  host = std::string(h);
  port = std::string(text.substr(colon + 1));
  uint32_t number = 0;
  if (!absl::SimpleAtoi(port, &number) || number == 0 || number > 65535) {
    return absl::InvalidArgumentError(absl::StrCat("GELF port \"", port, "\" is not a port"));
  }
  return absl::OkStatus();
}

absl::StatusOr<int> ConnectUdp(std::string_view host_with_port) {
  std::string host, port;
  if (absl::Status s = SplitHostPort(host_with_port, host, port); !s.ok()) return s;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    return absl::UnavailableError(
        absl::StrCat("resolve ", std::string(host_with_port), ": ", ::gai_strerror(rc)));
  }
  int last_errno = 0;
  int fd = -1;
  // Tries the resolved addresses in order and stops at the first that connects. For UDP, connect
  // only fixes the peer, so success does not show that a receiver is listening.
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      last_errno = errno;
    } else if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      // Saved before close, which may overwrite errno.
      last_errno = errno;
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) {
    return absl::UnavailableError(
        absl::StrCat("connect ", std::string(host_with_port), ": ", std::strerror(last_errno)));
  }
  return fd;
}

std::string LocalHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

}  // namespace

absl::StatusOr<std::shared_ptr<GelfSender>> GelfSender::Create(std::string_view host_with_port,
                                                              Fields extra,
                                                              GelfSenderOptions options) {
  absl::StatusOr<int> fd = ConnectUdp(host_with_port);
  if (!fd.ok()) return fd.status();
  // With a capacity of zero the wait in Write could never be satisfied.
  if (options.capacity == 0) options.capacity = 1;
  return std::shared_ptr<GelfSender>(
      new GelfSender(*fd, LocalHostName(), std::move(extra), options));
}

GelfSender::GelfSender(int fd, std::string host, Fields extra, GelfSenderOptions options)
    : fd_(fd), host_(std::move(host)), extra_(std::move(extra)), options_(options) {
  // Started in the body, once the other members are initialised, because Run uses them at once.
  thread_ = std::thread(&GelfSender::Run, this);
}

GelfSender::~GelfSender() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  not_empty_.notify_all();
  // Run empties the queue before it returns, so the socket has to stay open until the join is
  // over.
  thread_.join();
  ::close(fd_);
}

void GelfSender::Write(const Record& record) {
  if (record.level == Level::kTrace) return;
  std::unique_lock lock(mu_);
  not_full_.wait(lock, [&] { return queue_.size() < options_.capacity; });
  queue_.push_back(record);
  ++queued_;
  lock.unlock();
  not_empty_.notify_one();
}

void GelfSender::Flush() {
  std::unique_lock lock(mu_);
  // Only records counted by now matter: with queued_ at 5 and finished_ at 3, the wait is over at
  // 5 even if other writers have raised queued_ to 9. This relies on one thread sending in queue
  // order.
  uint64_t target = queued_;
  progress_.wait(lock, [&] { return finished_ >= target; });
}

void GelfSender::Run() {
  std::mt19937_64 ids{std::random_device{}()};
  std::unique_lock lock(mu_);
  while (true) {
    not_empty_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything is sent
    Record record = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    not_full_.notify_one();
    Send(record, ids());
    lock.lock();
    // Counted after Send, whether it succeeded or not; an empty queue alone would not tell Flush
    // that the last record is out.
    ++finished_;
    progress_.notify_all();
  }
}

void GelfSender::Send(const Record& record, uint64_t chunk_id) {
  std::string json = GelfJson(record, host_, extra_);
  absl::StatusOr<std::vector<std::string>> datagrams = GelfDatagrams(json, chunk_id);
  if (!datagrams.ok()) {
    Report(absl::StrCat("GELF message dropped: ", datagrams.status().message()));
    return;
  }
  for (const std::string& datagram : *datagrams) {
    if (::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL) < 0) {
      Report(absl::StrCat("GELF send failed: ", std::strerror(errno)));
      // The remaining chunks are skipped, since a receiver cannot rebuild a message with one
      // missing.
      return;
    }
  }
}

void GelfSender::Report(std::string_view text) {
  std::string line = std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), options_.reports);
  std::fflush(options_.reports);
}

void GelfUnavailableSink::Write(const Record& record) {
  if (record.level == Level::kTrace) return;
  static constexpr std::string_view kLine = "Can't connect to Graylog\n";
  std::fwrite(kLine.data(), 1, kLine.size(), out_);
  std::fflush(out_);
}

}  // namespace logging
