// Whether the service can answer calls now: every database it reads answers a ping within a
// short time-out. Asked by the HTTP endpoint /readyz and by the gRPC health service; logs when a
// database stops or starts answering. Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "absl/status/status.h"
#include "health/timedProbe.h"

namespace health {

struct Dependency {
  std::string name;                    // as shown to the operator: clickhouse, mysql
  std::function<absl::Status()> ping;  // one round trip; may block
};

struct DependencyState {
  std::string name;
  absl::Status status;
};

class Readiness {
 public:
  Readiness(std::vector<Dependency> dependencies, std::chrono::milliseconds timeout);

  // Pings every dependency at once and waits for the answers up to the time-out.
  std::vector<DependencyState> Check();

 private:
  struct Watched {
    std::string name;
    std::unique_ptr<TimedProbe> probe;
  };
  void LogChange(size_t i, const absl::Status& status);

  const std::chrono::milliseconds timeout_;
  std::vector<Watched> watched_;
  std::mutex mu_;
  // Whether watched_[i] answered the last check; all true at first, since start-up has just
  // pinged every database.
  std::vector<bool> answered_ ABSL_GUARDED_BY(mu_);
};

// True when every dependency answered.
bool AllReady(const std::vector<DependencyState>& states);

// One line per dependency: "clickhouse: ok", or its name and what went wrong.
std::string DescribeStates(const std::vector<DependencyState>& states);

}  // namespace health
