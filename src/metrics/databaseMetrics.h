// Per database: queries, failed queries, query time, and the connections its pool holds open
// and idle. The pools report through a db::QueryObserver and are read for their connection
// counts when the metrics are rendered. Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "db/common/queryObserver.h"
#include "metrics/registry.h"

namespace metrics {

class DatabaseMetrics {
 public:
  // Adds the database families to `registry`, which must outlive this object.
  explicit DatabaseMetrics(Registry& registry);

  struct ConnectionCounts {
    std::function<size_t()> open;
    std::function<size_t()> idle;
  };

  // Starts the series of `database` (clickhouse, mysql) at zero, reads its connection counts
  // from `counts`, and returns the observer to set on its pool. The observer may outlive this
  // object but not the registry.
  std::shared_ptr<db::QueryObserver> Watch(const std::string& database, ConnectionCounts counts);

 private:
  MetricFamily<Counter>& queries_;
  MetricFamily<Counter>& errors_;
  MetricFamily<Histogram>& duration_;
  MetricFamily<GaugeFunction>& open_;
  MetricFamily<GaugeFunction>& idle_;
};

}  // namespace metrics
