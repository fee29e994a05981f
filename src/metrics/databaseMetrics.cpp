/*
 * Turns the end of each database query into a count, an error count where it failed, and a
 * duration. Watch looks up the series for one database once and hands them to an observer, so
 * reporting a query needs no map lookup or family lock. Connection counts take the other
 * direction: they are pulled through callbacks at render time.
 */
#include "metrics/databaseMetrics.h"

namespace metrics {
namespace {

// Holds references to series owned by the registry's families, not to the DatabaseMetrics that
// made it, which is why it can outlive that object.
class Observer final : public db::QueryObserver {
 public:
  Observer(Counter& queries, Counter& errors, Histogram& duration)
      : queries_(queries), errors_(errors), duration_(duration) {}

  void QueryEnded(std::chrono::steady_clock::duration took, const absl::Status& outcome) override {
    queries_.Add();
    // Errors are a subset of the queries, so errors divided by queries gives the failure rate.
    if (!outcome.ok()) errors_.Add();
    duration_.Observe(std::chrono::duration<double>(took).count());
  }

 private:
  Counter& queries_;
  Counter& errors_;
  Histogram& duration_;
};

}  // namespace

DatabaseMetrics::DatabaseMetrics(Registry& registry)
    : queries_(registry.AddCounter("zarvel_db_queries_total", "Queries sent to the database.", {"database"})),
      errors_(registry.AddCounter("zarvel_db_query_errors_total", "Queries that ended with an error.", {"database"})),
      duration_(registry.AddHistogram("zarvel_db_query_duration_seconds",
                                      "Time a query took, a repeat on a fresh connection included.", {"database"},
                                      QueryDurationBounds())),
      open_(registry.AddGaugeFunction("zarvel_db_connections_open", "Connections the pool holds open, idle or in use.",
                                      {"database"})),
      idle_(registry.AddGaugeFunction("zarvel_db_connections_idle", "Idle connections the pool keeps for reuse.",
                                      {"database"})) {}

std::shared_ptr<db::QueryObserver> DatabaseMetrics::Watch(const std::string& database, ConnectionCounts counts) {
  open_.With({database}).SetSource([open = std::move(counts.open)] { return static_cast<double>(open()); });
  idle_.With({database}).SetSource([idle = std::move(counts.idle)] { return static_cast<double>(idle()); });
  // Looking the series up here creates them, so they render as 0 before the first query.
  return std::make_shared<Observer>(queries_.With({database}), errors_.With({database}), duration_.With({database}));
}

}  // namespace metrics
