// The MySQL/MariaDB client the data-access layer uses: a thread-safe pool of connections that
// runs one statement per call with values bound to its "?" placeholders.
//
// Thread-safe: any number of threads may call one Pool at once; each call takes a connection
// of its own. Open connections are unbounded; Settings::max_idle idle ones are kept.
// A broken connection is closed, never reused. When a connection taken from the idle list
// turns out to have been dropped by the server (restart, KILL, idle time-out) before the
// call's statement reached it, the call is repeated once on a new connection; every statement
// sent through the pool must therefore be safe to repeat (the service only reads).
//
// Errors: a failure the server or the connector reports comes back as UNKNOWN with the
// connector's text unchanged, ready to be passed on to the caller as it is.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "absl/functional/function_ref.h"
#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/common/admission.h"
#include "db/common/boundValue.h"
#include "db/common/queryObserver.h"
#include "db/mysql/row.h"
#include "db/mysql/settings.h"

namespace db {
template <class Conn>
class Pool;
}

namespace db::mysql {

class Connection;

class Pool {
 public:
  // Checks the settings; connects to nothing yet (Ping does, and start-up calls it).
  static absl::StatusOr<std::shared_ptr<Pool>> Open(const Settings& settings);

  // One round trip to the server, opening a connection when none is idle.
  absl::Status Ping();

  // Every row of the result. Results are read whole; use this for small results only.
  absl::StatusOr<std::vector<Row>> Query(std::string_view sql, const BoundValues& values);

  // Every row of the result handed to `onRow` one at a time, in order: the result is stored
  // on the client in the connector's compact form and only one row is copied out at once. A
  // failure of `onRow` ends the query and is returned as it is.
  using RowHandler = absl::FunctionRef<absl::Status(Row&& row)>;
  absl::Status QueryEach(std::string_view sql, const BoundValues& values, RowHandler onRow);

  // The first row, or nullopt when the result has no row (not an error).
  absl::StatusOr<std::optional<Row>> QueryRow(std::string_view sql, const BoundValues& values);

  // Whether the server runs JSON_TABLE and window functions (serverVersion.h), as the version
  // text of the connection opened last says, so a server replaced by another version is
  // followed from its first new connection on. Opens a connection when none has been opened
  // yet. False when none can be opened, and always with Settings::assume_no_json_table.
  bool SupportsJsonTable();

  // Idle connections kept right now.
  size_t IdleCount() const;
  // Connections open right now, idle or in use.
  size_t OpenCount() const;
  // Told about every query from now on; set at start-up, before any query runs.
  void SetObserver(std::shared_ptr<QueryObserver> observer) { observer_ = std::move(observer); }
  // From now on at most admission->limit() queries run at once, the rest wait their turn
  // without a connection (admission.h); none set: no limit. Set at start-up, before any query.
  void SetAdmission(std::shared_ptr<Admission> admission) { admission_ = std::move(admission); }
  const std::shared_ptr<Admission>& admission() const { return admission_; }

 private:
  using Connections = db::Pool<Connection>;
  struct ServerFeatures;
  Pool(std::shared_ptr<Connections> connections, std::shared_ptr<ServerFeatures> features,
       bool assume_no_json_table);

  std::shared_ptr<Connections> connections_;
  const std::shared_ptr<ServerFeatures> features_;  // written by every connection that opens
  const bool assume_no_json_table_;
  std::shared_ptr<QueryObserver> observer_;
  std::shared_ptr<Admission> admission_;
};

}  // namespace db::mysql
