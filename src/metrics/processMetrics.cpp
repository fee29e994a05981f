/*
 * Sets two gauges once at start-up; nothing here changes them later.
 */
#include "metrics/processMetrics.h"

namespace metrics {

void AddProcessMetrics(Registry& registry, const std::string& version,
                       std::chrono::system_clock::time_point started) {
  registry.AddGauge("process_start_time_seconds", "Start time of the process since the Unix epoch in seconds.", {})
      .With({})
      .Set(std::chrono::duration<double>(started.time_since_epoch()).count());
  // The value is a constant 1 because the information is in the label, which can be joined onto
  // other series.
  registry.AddGauge("zarvel_build_info", "The build version of the running service, as a label.", {"version"})
      .With({version})
      .Set(1);
}

}  // namespace metrics
