// One connection to a ClickHouse server over the native protocol: handshake, ping, and one
// query at a time, each read to the end of its response before the call returns.
//
// After any fault the connection marks itself broken and must not be used again: a server
// exception (some servers leave the stream out of step after one), an I/O error, a time-out, a
// decode error, or bytes that arrive when none are due. The pool drops broken connections.
//
// Not thread-safe: one thread at a time, which the pool guarantees.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/clickhouse/packets.h"
#include "db/clickhouse/response.h"
#include "db/clickhouse/result.h"
#include "db/clickhouse/settings.h"
#include "db/clickhouse/socket.h"
#include "db/clickhouse/wire.h"

namespace db::clickhouse {

class Connection {
 public:
  // Connects to `endpoint` and completes the handshake with the credentials of `settings`. The
  // connect and the handshake are each bounded by the dial time-out: a host that accepts
  // connections and never answers must cost no more than one that drops them. Errors the server
  // sent come back unchanged; any other names the host.
  static absl::StatusOr<std::unique_ptr<Connection>> Open(const Endpoint& endpoint,
                                                          const Settings& settings,
                                                          const ConnectionOptions& options);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  absl::Status Ping();
  // Runs one statement (already bound: see bind.h) and returns every row of its result.
  absl::StatusOr<Result> Query(std::string_view sql);
  // Runs one statement and hands each block of its result to `onBlock` as it arrives (see
  // response.h); returns the number of rows.
  absl::StatusOr<size_t> Query(std::string_view sql, BlockHandler onBlock, TextColumns text = TextColumns::kWhole);

  bool Broken() const { return broken_; }
  // Whether an idle connection may be used: not broken, and the server has sent nothing since
  // the last response (neither bytes nor end of stream).
  bool IdleUsable() const;
  // Whether the last call failed because the server had closed the connection before it
  // answered anything: the request cannot have run, so repeating it elsewhere is safe.
  bool LostBeforeAnswer() const { return lost_before_answer_; }

  const ServerHello& server() const { return server_; }
  const Endpoint& endpoint() const { return endpoint_; }

 private:
  Connection(Socket socket, Endpoint endpoint, const ConnectionOptions& options);

  absl::Status Handshake(const Settings& settings);
  // What a wait may take: `usual`, or during the handshake what is left of its time.
  std::chrono::milliseconds Bound(std::chrono::milliseconds usual) const;
  absl::Status Send(const std::string& bytes);
  absl::Status SendQuery(std::string_view sql);
  // Checks that the response ended cleanly and logs it.
  absl::Status EndOfResult(size_t rows);
  // Sends `request` and reads the type of the answer: a server exception or any packet but
  // `expected` is an error that breaks the connection. The answer's body is left unread.
  absl::Status Exchange(const std::string& request, ServerPacket expected);
  // Marks the connection broken and classifies `status`; returns it unchanged.
  absl::Status Fail(absl::Status status);

  Socket socket_;
  Endpoint endpoint_;
  ConnectionOptions options_;
  wire::Reader in_;
  ServerHello server_;
  DecodeContext context_;
  uint64_t revision_ = 0;        // effective revision, after the handshake
  std::optional<std::chrono::steady_clock::time_point> handshake_deadline_;
  uint64_t received_ = 0;        // bytes received since the current request was sent
  bool broken_ = false;
  bool lost_before_answer_ = false;
};

}  // namespace db::clickhouse
