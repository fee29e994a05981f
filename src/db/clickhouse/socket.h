// A TCP connection to one server, owned by one object that closes it when it goes away.
//
// Every wait is bounded: connecting, each read and each write has its own time-out, so a peer
// that stops answering cannot hold a thread forever. Writes never raise SIGPIPE: a peer that
// has gone away is an error value. Used by one thread at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/clickhouse/settings.h"

namespace db::clickhouse {

class Socket {
 public:
  // Tries every address the host name resolves to, in order.
  static absl::StatusOr<Socket> Connect(const Endpoint& endpoint, std::chrono::milliseconds timeout);

  Socket(Socket&& other) noexcept : fd_(other.fd_), chunk_(std::move(other.chunk_)) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  absl::Status WriteAll(std::string_view bytes, std::chrono::milliseconds timeout);
  // Appends what is available (at least one byte) to `out`. End of stream is an error.
  absl::Status ReadSome(std::string& out, std::chrono::milliseconds timeout);
  // Whether the connection shows nothing at all to read, without waiting: an idle connection
  // that has bytes pending or has reached end of stream is out of step or closed by the peer.
  bool Quiet() const;

 private:
  explicit Socket(int fd) : fd_(fd) {}
  int fd_ = -1;
  // What one recv() takes, copied into the caller's buffer by the bytes received: growing that
  // buffer by a whole chunk to receive into it would clear the chunk on every read and wait.
  std::unique_ptr<char[]> chunk_;
};

// True for the I/O errors that mean the peer closed or reset the connection: end of stream,
// ECONNRESET, EPIPE. A time-out is not one of them.
bool IsPeerGone(const absl::Status& status);

}  // namespace db::clickhouse
