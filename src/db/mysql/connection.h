// One open session with the MySQL/MariaDB server.
//
// Not thread-safe: a Connection is used by one thread at a time (the pool hands it to one call
// at a time). After a failure the connection decides its own fate, which Broken() reports:
// an error the server reported while the session stayed in step (a bad statement, a missing
// table) leaves it usable; a client-side fault (lost connection, time-out, protocol error)
// breaks it, and a broken connection is never used again. The connector's automatic reconnect
// stays off: it would silently drop prepared statements and session state.
//
// Statements stay prepared on the connection, the kStatementCache most recently used ones keyed
// by their text, and go away with it: a call that repeats a statement costs one exchange
// (execute) instead of three (prepare, execute, close). A statement that failed in any way is
// closed and prepared afresh next time, so no error leaves half-read results behind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/common/boundValue.h"
#include "db/mysql/handle.h"
#include "db/mysql/row.h"
#include "db/mysql/settings.h"
#include "db/mysql/statement.h"

namespace db::mysql {

class Connection {
 public:
  // Connects and logs in. User, password and database go to the connector as separate
  // arguments, so their characters need no escaping. Text is exchanged as utf8mb4.
  static absl::StatusOr<std::unique_ptr<Connection>> Open(const Endpoint& endpoint,
                                                          const Settings& settings);

  // Statements kept prepared per connection.
  static constexpr size_t kStatementCache = 16;

  // Prepares `sql` (or takes it prepared from the cache), runs it with `values` bound to its "?" placeholders in order, and reads
  // every row of its result.
  absl::StatusOr<std::vector<Row>> Query(std::string_view sql, const BoundValues& values);

  // The same, handing the rows to `onRow` one at a time (Statement::FetchEach).
  absl::Status QueryEach(std::string_view sql, const BoundValues& values, Statement::RowHandler onRow);

  // One round trip to the server.
  absl::Status Ping();

  bool Broken() const { return broken_; }

  // The version text the server sent when the connection opened, e.g. "10.11.6-MariaDB".
  const std::string& ServerVersion() const { return server_version_; }

  // True when the last call failed because the server had already dropped this connection
  // before the call's first exchange: nothing of that call ran on the server, so it may be
  // repeated on another connection.
  bool LostBeforeAnswer() const { return lost_before_answer_; }

 private:
  Connection(ConnectionHandle mysql, std::string server_version)
      : mysql_(std::move(mysql)), server_version_(std::move(server_version)) {}
  // Runs `sql` with `values` on its prepared statement, then `fetch(statement)` reads the result.
  template <class Result, class Fetch>
  Result Run(std::string_view sql, const BoundValues& values, const Fetch& fetch);
  // Records what `error` means for this connection and hands it back.
  absl::Status Fail(absl::Status error, bool first_exchange);

  ConnectionHandle mysql_;
  const std::string server_version_;
  // Most recently used first. Declared after mysql_, so the statements close before it.
  std::vector<std::pair<std::string, Statement>> statements_;
  bool broken_ = false;
  bool lost_before_answer_ = false;
};

}  // namespace db::mysql
