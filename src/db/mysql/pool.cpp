#include "db/mysql/pool.h"

#include <atomic>
#include <utility>

#include "db/common/callScope.h"
#include "db/common/pool.h"
#include "db/common/statusOf.h"
#include "db/mysql/connection.h"
#include "db/mysql/serverVersion.h"
#include "logging/logging.h"

namespace db::mysql {
namespace {

enum JsonTable : int { kNotKnown, kLacking, kSupported };

}  // namespace

struct Pool::ServerFeatures {
  std::atomic<int> json_table{kNotKnown};

  // Learns from a connection just opened; says so in the log when that changes what is known.
  void Learn(const Connection& connection) {
    const int now = db::mysql::SupportsJsonTable(connection.ServerVersion()) ? kSupported : kLacking;
    if (json_table.exchange(now) == now) return;
    logging::Info("MySQL server version", {{"version", connection.ServerVersion()},
                                           {"jsonTable", now == kSupported}});
  }
};

absl::StatusOr<std::shared_ptr<Pool>> Pool::Open(const Settings& settings) {
  absl::StatusOr<Endpoint> endpoint = ParseConnectionString(settings.ConnectionString);
  if (!endpoint.ok()) return endpoint.status();
  auto features = std::make_shared<ServerFeatures>();
  auto connect = [endpoint = *endpoint, settings, features]() {
    absl::StatusOr<std::unique_ptr<Connection>> connection = Connection::Open(endpoint, settings);
    if (connection.ok()) features->Learn(**connection);
    return connection;
  };
  Connections::Options options;
  options.max_idle = settings.MaxIdleConnections;
  return std::shared_ptr<Pool>(
      new Pool(Connections::Create(connect, options), std::move(features), settings.AssumeNoJsonTable));
}

Pool::Pool(std::shared_ptr<Connections> connections, std::shared_ptr<ServerFeatures> features,
           bool assume_no_json_table)
    : connections_(std::move(connections)),
      features_(std::move(features)),
      assume_no_json_table_(assume_no_json_table) {}

template <class Result, class Call>
Result Pool::Run(const Call& call) {
  absl::StatusOr<Connections::Handle> handle = connections_->Acquire();
  if (!handle.ok()) return handle.status();
  Result result = call(**handle);
  // Only a connection that sat idle can have died unnoticed; one opened for this call failing
  // the same way means the server is really unreachable, and repeating would not help.
  if (StatusOf(result).ok() || !handle->reused() || !(*handle)->LostBeforeRun()) return result;
  logging::Warning("MySQL connection was dropped while idle; repeating on a new one",
                   {{"err", StatusOf(result)}});
  handle->Discard();
  absl::StatusOr<Connections::Handle> fresh = connections_->AcquireFresh();
  if (!fresh.ok()) return fresh.status();
  return call(**fresh);
}

absl::Status Pool::Ping() {
  return Run<absl::Status>([](Connection& connection) { return connection.Ping(); });
}

absl::StatusOr<std::vector<Row>> Pool::Query(std::string_view sql, const BoundValues& values) {
  std::vector<Row> rows;
  absl::Status read = QueryEach(sql, values, [&rows](Row&& row) {
    rows.push_back(std::move(row));
    return absl::OkStatus();
  });
  if (!read.ok()) return read;
  return rows;
}

absl::Status Pool::QueryEach(std::string_view sql, const BoundValues& values, RowHandler onRow) {
  // Asked before a connection is taken or opened: a call nobody waits for costs no more work.
  if (absl::Status wanted = StillWanted(); !wanted.ok()) return wanted;
  // Held until the last row has been handed over.
  absl::StatusOr<Admission::Slot> turn = WaitTurn(admission_.get());
  if (!turn.ok()) return turn.status();
  // A repeat on a fresh connection happens only when nothing ran, so no row reached `onRow` twice.
  return ObserveQuery(observer_.get(), [&] {
    return Run<absl::Status>([&](Connection& connection) { return connection.QueryEach(sql, values, onRow); });
  });
}

absl::StatusOr<std::optional<Row>> Pool::QueryRow(std::string_view sql,
                                                  const BoundValues& values) {
  absl::StatusOr<std::vector<Row>> rows = Query(sql, values);
  if (!rows.ok()) return rows.status();
  if (rows->empty()) return std::optional<Row>();
  return std::optional<Row>(std::move(rows->front()));
}

bool Pool::SupportsJsonTable() {
  if (assume_no_json_table_) return false;
  // Any connection opened has told; only before the first one is there anything to ask.
  if (features_->json_table.load() == kNotKnown) (void)Ping();
  return features_->json_table.load() == kSupported;
}

size_t Pool::IdleCount() const { return connections_->IdleCount(); }
size_t Pool::OpenCount() const { return connections_->OpenCount(); }

}  // namespace db::mysql
