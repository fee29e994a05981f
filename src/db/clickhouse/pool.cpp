#include "db/clickhouse/pool.h"

#include "base/statusMacros.h"
#include "db/clickhouse/bind.h"
#include "db/clickhouse/hostHealth.h"
#include "db/clickhouse/serverError.h"
#include "db/common/callScope.h"
#include "logging/logging.h"

namespace db::clickhouse {
namespace {

// The hosts of one pool and what its connections have learnt about them.
struct Hosts {
  Hosts(ConnectionOptions o, HostBackoff backoff)
      : options(std::move(o)), health(options.endpoints.size(), backoff) {}
  const ConnectionOptions options;
  HostHealth health;
};

// An error the server sent (a wrong password, say) is an answer, and another replica would give
// the same one. Anything else, from a refused connection to a handshake that timed out or made
// no sense, is the host's fault.
bool HostFailed(const absl::Status& status) { return !ServerErrorCode(status).has_value(); }

// Tries the hosts in the order their health gives, the main host first while it answers, and
// returns the first connection or the first answer a server gave.
absl::StatusOr<std::unique_ptr<Connection>> OpenFirstAnswering(const Settings& settings, Hosts& hosts) {
  const std::vector<Endpoint>& endpoints = hosts.options.endpoints;
  const bool several = endpoints.size() > 1;  // with one host there is nothing to switch to
  absl::Status last;
  for (size_t i : hosts.health.Order(HostHealth::Clock::now())) {
    const Endpoint& endpoint = endpoints[i];
    absl::StatusOr<std::unique_ptr<Connection>> conn = Connection::Open(endpoint, settings, hosts.options);
    if (conn.ok() || !HostFailed(conn.status())) {
      if (hosts.health.Answered(i) && several) {
        logging::Info("ClickHouse host answers again", {{"host", endpoint.host}, {"port", endpoint.port}});
      }
      return conn;
    }
    last = conn.status();
    if (hosts.health.Failed(i, HostHealth::Clock::now()) && several) {
      logging::Warning("ClickHouse host does not answer; new connections try the other hosts first",
                       {{"host", endpoint.host}, {"port", endpoint.port}, {"err", last}});
    }
  }
  return last;
}

}  // namespace

absl::StatusOr<std::shared_ptr<Pool>> Pool::Open(const Settings& settings) {
  ASSIGN_OR_RETURN(ConnectionOptions options, ParseConnectionString(settings.connection_string));
  auto hosts = std::make_shared<Hosts>(std::move(options), settings.host_backoff);
  auto factory = [settings, hosts]() { return OpenFirstAnswering(settings, *hosts); };
  auto idle_check = [](Connection& conn) { return conn.IdleUsable(); };
  auto pool = ConnectionPool::Create(std::move(factory),
                                     {.max_idle = settings.max_idle, .idle_check = std::move(idle_check), .database = "ClickHouse"});
  return std::shared_ptr<Pool>(new Pool(std::move(pool)));
}

absl::Status Pool::Ping() {
  absl::StatusOr<bool> pinged = pool_->Run([](Connection& conn) -> absl::StatusOr<bool> {
    RETURN_IF_ERROR(conn.Ping());
    return true;
  });
  return pinged.status();
}

template <class T, class Send>
absl::StatusOr<T> Pool::SendQuery(std::string_view sql, const BoundValues& values, const Send& send) {
  // Asked before a connection is taken or opened: a call nobody waits for costs no more work.
  RETURN_IF_ERROR(StillWanted());
  ASSIGN_OR_RETURN(std::string bound, Bind(sql, values));
  // Held until the whole result has been read or handed over, released on every way out.
  ASSIGN_OR_RETURN(Admission::Slot turn, WaitTurn(admission_.get()));
  return ObserveQuery(observer_.get(),
                      [&] { return pool_->Run([&](Connection& conn) { return send(conn, bound); }); });
}

absl::StatusOr<Result> Pool::Query(std::string_view sql, const BoundValues& values) {
  return SendQuery<Result>(sql, values, [](Connection& conn, const std::string& bound) { return conn.Query(bound); });
}

absl::StatusOr<size_t> Pool::QueryBlocks(std::string_view sql, const BoundValues& values, BlockHandler onBlock,
                                         TextColumns text) {
  // The turn is held while the blocks are handed over: `onBlock` must not query ClickHouse itself.
  return SendQuery<size_t>(sql, values, [onBlock, text](Connection& conn, const std::string& bound) {
    return conn.Query(bound, onBlock, text);
  });
}

absl::StatusOr<std::optional<Row>> Pool::QueryRow(std::string_view sql, const BoundValues& values) {
  ASSIGN_OR_RETURN(Result result, Query(sql, values));
  return result.First();
}

}  // namespace db::clickhouse
