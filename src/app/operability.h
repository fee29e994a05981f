// The extras an operator may switch on around serving: the HTTP endpoints on HTTPPort (JSON
// gateway, metrics, liveness, readiness, and the dashboard page over the gateway), the gRPC health service with server reflection, the
// graceful stop on SIGTERM and SIGINT, and answers shared between identical calls. With every switch off none of this exists and start-up
// serves gRPC exactly as before.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "absl/status/status.h"
#include "answers/answers.h"
#include "configuration/applicationConfiguration.h"
#include "db/clickhouse/pool.h"
#include "db/mysql/pool.h"
#include "health/readiness.h"
#include "metrics/admissionMetrics.h"
#include "metrics/callMetrics.h"
#include "metrics/databaseMetrics.h"
#include "metrics/registry.h"
#include "server/zarvelService.h"

namespace app {

struct OperabilitySettings {
  bool http = false;
  int32_t httpPort = 0;
  bool dashboard = false;  // only with http: the page calls the gateway
  bool grpcHealth = false;
  int32_t gracefulStopSeconds = 0;
  answers::Settings answers;  // one answer for identical calls of both faces

  static OperabilitySettings From(const configuration::ApplicationConfiguration& conf);
  bool AnyOn() const { return http || grpcHealth || gracefulStopSeconds > 0 || answers.AnyOn(); }
};

class Operability {
 public:
  // Sets up what the switches ask for; with metrics on, both pools report their queries from
  // now on, and the admission limits that are set (the pools', `heavyCalls` when not null)
  // their queues. Call before serving, after the limits are set.
  Operability(OperabilitySettings settings, const std::shared_ptr<db::clickhouse::Pool>& clickhouse,
              const std::shared_ptr<db::mysql::Pool>& mysql, const std::shared_ptr<db::Admission>& heavyCalls,
              const std::string& version,
              std::chrono::system_clock::time_point started);

  // Serves gRPC with the extras until serving ends, and returns how it ended, as RunServer does.
  // Fails at once when a port cannot be listened on.
  absl::Status Serve(std::shared_ptr<const server::Server> server, int32_t grpcPort);

 private:
  const OperabilitySettings settings_;
  std::shared_ptr<metrics::Registry> registry_;  // with the HTTP endpoints only: /metrics reads it
  std::shared_ptr<metrics::CallMetrics> calls_;
  std::unique_ptr<metrics::DatabaseMetrics> databases_;
  std::unique_ptr<metrics::AdmissionMetrics> queues_;  // only with an admission limit set
  std::shared_ptr<health::Readiness> readiness_;
  std::shared_ptr<answers::Answers> answers_;
};

}  // namespace app
