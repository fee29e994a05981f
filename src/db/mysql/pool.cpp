#include "db/mysql/pool.h"

#include <atomic>
#include <utility>

#include "db/common/callScope.h"
#include "db/common/pool.h"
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
  absl::StatusOr<Endpoint> endpoint = ParseConnectionString(settings.connection_string);
  if (!endpoint.ok()) return endpoint.status();
  auto features = std::make_shared<ServerFeatures>();
  auto connect = [endpoint = *endpoint, settings, features]() {
    absl::StatusOr<std::unique_ptr<Connection>> connection = Connection::Open(endpoint, settings);
    if (connection.ok()) features->Learn(**connection);
    return connection;
  };
  Connections::Options options;
  options.max_idle = settings.max_idle;
  options.database = "MySQL";
  return std::shared_ptr<Pool>(
      new Pool(Connections::Create(connect, options), std::move(features), settings.assume_no_json_table));
}

Pool::Pool(std::shared_ptr<Connections> connections, std::shared_ptr<ServerFeatures> features,
           bool assume_no_json_table)
    : connections_(std::move(connections)),
      features_(std::move(features)),
      assume_no_json_table_(assume_no_json_table) {}

absl::Status Pool::Ping() {
  return connections_->Run([](Connection& connection) { return connection.Ping(); });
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
    return connections_->Run([&](Connection& connection) { return connection.QueryEach(sql, values, onRow); });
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
