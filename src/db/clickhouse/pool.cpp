#include "db/clickhouse/pool.h"

#include "db/clickhouse/bind.h"
#include "db/clickhouse/statusMacros.h"
#include "logging/logging.h"

namespace db::clickhouse {
namespace {

// Tries the main host, then each alternative in order. Only a host that does not answer sends
// the attempt on to the next; a server that answers with an error (a wrong password, say) has
// given the answer, and another replica would give the same.
absl::StatusOr<std::unique_ptr<Connection>> OpenFirstAnswering(const Settings& settings,
                                                               const ConnectionOptions& options) {
  absl::Status last;
  for (const Endpoint& endpoint : options.endpoints) {
    absl::StatusOr<std::unique_ptr<Connection>> conn = Connection::Open(endpoint, settings, options);
    if (conn.ok() || !(absl::IsUnavailable(conn.status()) || absl::IsDeadlineExceeded(conn.status()))) {
      return conn;
    }
    last = conn.status();
    if (options.endpoints.size() > 1) {
      logging::Warning("ClickHouse host does not answer",
                       {{"host", endpoint.host}, {"port", endpoint.port}, {"err", last}});
    }
  }
  return last;
}

}  // namespace

absl::StatusOr<std::shared_ptr<Pool>> Pool::Open(const Settings& settings) {
  CH_ASSIGN_OR_RETURN(ConnectionOptions options, ParseConnectionString(settings.connection_string));
  auto factory = [settings, options]() { return OpenFirstAnswering(settings, options); };
  auto idle_check = [](Connection& conn) { return conn.IdleUsable(); };
  auto pool = ConnectionPool::Create(std::move(factory),
                                     {.max_idle = settings.max_idle, .idle_check = std::move(idle_check)});
  return std::shared_ptr<Pool>(new Pool(std::move(pool)));
}

template <class Call>
auto Pool::Run(Call call) -> decltype(call(std::declval<Connection&>())) {
  CH_ASSIGN_OR_RETURN(ConnectionPool::Handle handle, pool_->Acquire());
  auto result = call(*handle);
  if (result.ok() || !handle.reused() || !handle->FailedBeforeResponse()) return result;
  // The server closed this idle connection (a restart, say) before the call reached it.
  handle.Discard();
  CH_ASSIGN_OR_RETURN(ConnectionPool::Handle fresh, pool_->AcquireFresh());
  return call(*fresh);
}

absl::Status Pool::Ping() {
  absl::StatusOr<bool> pinged = Run([](Connection& conn) -> absl::StatusOr<bool> {
    CH_RETURN_IF_ERROR(conn.Ping());
    return true;
  });
  return pinged.status();
}

absl::StatusOr<Result> Pool::Query(std::string_view sql, const BoundValues& values) {
  CH_ASSIGN_OR_RETURN(std::string bound, Bind(sql, values));
  return ObserveQuery(observer_.get(),
                      [&] { return Run([&bound](Connection& conn) { return conn.Query(bound); }); });
}

absl::StatusOr<std::optional<Row>> Pool::QueryRow(std::string_view sql, const BoundValues& values) {
  CH_ASSIGN_OR_RETURN(Result result, Query(sql, values));
  return result.First();
}

}  // namespace db::clickhouse
