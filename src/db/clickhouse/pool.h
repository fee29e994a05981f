// The ClickHouse client as the rest of the service sees it: a thread-safe pool of connections
// that runs queries with bound values and returns their rows.
//
// Open connections are unbounded and never wait for one another; at most Settings::max_idle idle
// ones are kept. A connection that saw any fault is closed, never reused. An idle connection is
// checked without blocking before it is handed out, and a call whose pooled connection turns out
// to have been closed by the server before it answered is repeated once on a new connection:
// every query this service sends is a read, so repeating one is safe.
//
// New connections go to the first host of the connection text that answers. A host that did not
// answer is remembered by the pool and tried after the others for a while (hostHealth.h), so
// that a host that is down costs its time-out once, not on every new connection.
//
// Thread-safe. Results are complete when returned (see result.h) and own their data; QueryBlocks
// streams them instead.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/clickhouse/connection.h"
#include "db/clickhouse/response.h"
#include "db/clickhouse/result.h"
#include "db/clickhouse/settings.h"
#include "db/common/admission.h"
#include "db/common/boundValue.h"
#include "db/common/pool.h"
#include "db/common/queryObserver.h"

namespace db::clickhouse {

class Pool {
 public:
  // Checks the settings; opens no connection (Ping does, to check the server).
  static absl::StatusOr<std::shared_ptr<Pool>> Open(const Settings& settings);

  absl::Status Ping();
  // Binds `values` to the placeholders of `sql` (bind.h) and returns every row.
  absl::StatusOr<Result> Query(std::string_view sql, const BoundValues& values = {});
  // The same query with its result handed to `onBlock` block by block (response.h) instead of
  // kept: for results too large to hold whole. Returns the number of rows. The query is repeated
  // on a new connection only where Query repeats it, before any block has arrived.
  // `text` chooses how String columns are held (column.h).
  absl::StatusOr<size_t> QueryBlocks(std::string_view sql, const BoundValues& values, BlockHandler onBlock,
                                     TextColumns text = TextColumns::kWhole);
  // The first row, or nullopt when the result has none; the other rows are read and dropped.
  absl::StatusOr<std::optional<Row>> QueryRow(std::string_view sql, const BoundValues& values = {});

  size_t IdleCount() const { return pool_->IdleCount(); }
  size_t OpenCount() const { return pool_->OpenCount(); }
  // Told about every query from now on; set at start-up, before any query runs.
  void SetObserver(std::shared_ptr<QueryObserver> observer) { observer_ = std::move(observer); }
  // From now on at most admission->limit() queries run at once, the rest wait their turn
  // without a connection (admission.h); none set: no limit. Set at start-up, before any query.
  void SetAdmission(std::shared_ptr<Admission> admission) { admission_ = std::move(admission); }
  const std::shared_ptr<Admission>& admission() const { return admission_; }

 private:
  using ConnectionPool = db::Pool<Connection>;
  Pool(std::shared_ptr<ConnectionPool> pool) : pool_(std::move(pool)) {}

  // The steps every query takes: still wanted, bound, its turn, then `send(connection, bound
  // text)` on a connection (db::Pool::Run), observed.
  template <class T, class Send>
  absl::StatusOr<T> SendQuery(std::string_view sql, const BoundValues& values, const Send& send);

  std::shared_ptr<ConnectionPool> pool_;
  std::shared_ptr<QueryObserver> observer_;
  std::shared_ptr<Admission> admission_;
};

}  // namespace db::clickhouse
