// The queues of the daemon's admission limits (db/common/admission.h): per database, the queries
// waiting for their turn and how long turns were waited for; the same for the heavy calls. Only
// the limits that are set have series. Read from the admissions when the metrics are rendered.
#pragma once

#include <memory>
#include <string>

#include "db/common/admission.h"
#include "metrics/registry.h"

namespace metrics {

class AdmissionMetrics {
 public:
  // Adds the queue families to `registry`, which must outlive this object.
  explicit AdmissionMetrics(Registry& registry);

  // Starts the series of `database` (clickhouse, mysql) and sets their observer on `queries`.
  void WatchDatabase(const std::string& database, const std::shared_ptr<db::Admission>& queries);
  void WatchHeavyCalls(const std::shared_ptr<db::Admission>& heavyCalls);

 private:
  MetricFamily<GaugeFunction>& dbWaiting_;
  MetricFamily<Histogram>& dbWait_;
  MetricFamily<GaugeFunction>& heavyWaiting_;
  MetricFamily<Histogram>& heavyWait_;
};

}  // namespace metrics
