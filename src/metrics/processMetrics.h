// What identifies the running process to whoever scrapes it: its start time and build version.
#pragma once

#include <chrono>
#include <string>

#include "metrics/registry.h"

namespace metrics {

// Adds process_start_time_seconds and zarvel_build_info{version="..."} 1 to `registry`.
void AddProcessMetrics(Registry& registry, const std::string& version,
                       std::chrono::system_clock::time_point started);

}  // namespace metrics
