/*
 * Builds the objects behind the switched-on extras once, then serves with them. The constructor
 * creates metrics, shared answers and readiness checks, leaving the pointer null for whatever is
 * off; Serve hands these pointers to the gRPC server and the HTTP side, so both work on the same
 * objects. Serve then blocks until gRPC ends and takes down the HTTP server before the stop
 * watcher.
 */
#include "app/operability.h"

#include <optional>

#include "app/gracefulStop.h"
#include "app/stopSignal.h"
#include "logging/logging.h"
#include "metrics/processMetrics.h"
#include "protocol/grpc/server.h"
#include "protocol/http/gateway.h"
#include "protocol/http/httpServer.h"

namespace app {
namespace {

// Readiness asks for a ping answer within this time: well above a healthy round trip, well
// below the time-outs of the probes that ask.
constexpr std::chrono::milliseconds kReadinessTimeout(2000);

// Gives callbacks rather than numbers, so each reading asks the pool afresh; the captured
// shared_ptr keeps the pool alive as long as the callbacks.
template <class Pool>
metrics::DatabaseMetrics::ConnectionCounts CountsOf(const std::shared_ptr<Pool>& pool) {
  return {[pool] { return pool->OpenCount(); }, [pool] { return pool->IdleCount(); }};
}

}  // namespace

// Values are matched to fields by position, so their order must follow the struct's.
// DashboardEnabled has no effect alone: with HTTPGatewayEnabled false, dashboard comes out false.
OperabilitySettings OperabilitySettings::From(const configuration::ApplicationConfiguration& conf) {
  return {conf.HTTPGatewayEnabled, conf.HTTPPort, conf.HTTPGatewayEnabled && conf.DashboardEnabled,
          conf.GrpcHealthEnabled, conf.GracefulStopSeconds,
          {conf.ShareIdenticalCalls, conf.AnswerCacheSeconds, conf.LiveAnswerCacheSeconds, conf.AnswerCacheMegabytes}};
}

Operability::Operability(OperabilitySettings settings, const std::shared_ptr<db::clickhouse::Pool>& clickhouse,
                         const std::shared_ptr<db::mysql::Pool>& mysql,
                         const std::shared_ptr<db::Admission>& heavyCalls, const std::string& version,
                         std::chrono::system_clock::time_point started)
    : settings_(settings) {
  if (settings_.http) {
    registry_ = std::make_shared<metrics::Registry>();
    metrics::AddProcessMetrics(*registry_, version, started);
    calls_ = std::make_shared<metrics::CallMetrics>(*registry_);
    databases_ = std::make_unique<metrics::DatabaseMetrics>(*registry_);
    clickhouse->SetObserver(databases_->Watch("clickhouse", CountsOf(clickhouse)));
    mysql->SetObserver(databases_->Watch("mysql", CountsOf(mysql)));
    // The limits are looked up once, here; one set on a pool later would get no queue metrics.
    if (clickhouse->admission() || mysql->admission() || heavyCalls) {
      queues_ = std::make_unique<metrics::AdmissionMetrics>(*registry_);
      if (clickhouse->admission()) queues_->WatchDatabase("clickhouse", clickhouse->admission());
      if (mysql->admission()) queues_->WatchDatabase("mysql", mysql->admission());
      if (heavyCalls) queues_->WatchHeavyCalls(heavyCalls);
    }
  }
  if (settings_.answers.AnyOn()) {
    // Answers can be on without HTTP; registry_ is null then, and they get no metrics object.
    answers_ = std::make_shared<answers::Answers>(
        settings_.answers, registry_ ? std::make_shared<metrics::AnswerMetrics>(*registry_) : nullptr);
  }
  if (settings_.http || settings_.grpcHealth) {
    readiness_ = std::make_shared<health::Readiness>(
        std::vector<health::Dependency>{{"clickhouse", [clickhouse] { return clickhouse->Ping(); }},
                                        {"mysql", [mysql] { return mysql->Ping(); }}},
        kReadinessTimeout);
  }
}

absl::Status Operability::Serve(std::shared_ptr<const server::Server> server, int32_t grpcPort) {
  // Handled from before the first call is accepted, so that no stop goes unhandled.
  std::unique_ptr<StopSignal> stopSignal;
  if (settings_.gracefulStopSeconds > 0) {
    absl::StatusOr<std::unique_ptr<StopSignal>> installed = StopSignal::Install();
    if (!installed.ok()) return installed.status();
    stopSignal = *std::move(installed);
  }

  protocol::grpc::ServeOptions options;
  options.calls = calls_;
  options.answers = answers_;
  options.healthAndReflection = settings_.grpcHealth;
  // Captures its own shared_ptr instead of this. It is set for the HTTP switch too, since
  // readiness_ exists with either.
  if (readiness_) options.ready = [readiness = readiness_] { return health::AllReady(readiness->Check()); };
  absl::StatusOr<std::unique_ptr<protocol::grpc::RunningServer>> grpc =
      protocol::grpc::RunningServer::Start(server, grpcPort, std::move(options));
  if (!grpc.ok()) return grpc.status();
  if (settings_.grpcHealth) logging::Info("gRPC health service and server reflection are on");

  std::unique_ptr<protocol::http::HttpServer> http;
  if (settings_.http) {
    // gRPC has already started at this point; an error return from here on destroys it along with
    // grpc.
    absl::StatusOr<std::unique_ptr<protocol::http::Gateway>> gateway =
        protocol::http::Gateway::Create(server, calls_, answers_);
    if (!gateway.ok()) return gateway.status();
    absl::StatusOr<std::unique_ptr<protocol::http::HttpServer>> started =
        protocol::http::HttpServer::Start(settings_.httpPort,
                                          {*std::move(gateway), registry_, readiness_, settings_.dashboard});
    if (!started.ok()) return started.status();
    http = *std::move(started);
    logging::Info(settings_.dashboard ? "Running HTTP-server: JSON gateway, /metrics, /healthz, /readyz, dashboard at /"
                                      : "Running HTTP-server: JSON gateway, /metrics, /healthz, /readyz",
                  {{"port", settings_.httpPort}});
  }

  std::optional<GracefulStop> graceful;
  // A signal that came since Install is not lost: its byte waits in the pipe and the new watcher
  // reads it at once. With gracefulStopSeconds 0, graceful stays empty.
  if (stopSignal) {
    graceful.emplace(std::move(stopSignal), std::chrono::seconds(settings_.gracefulStopSeconds), grpc->get(),
                     http.get());
    logging::Info("SIGTERM and SIGINT stop serving gracefully", {{"seconds", settings_.gracefulStopSeconds}});
  }
  (*grpc)->Wait();
  http.reset();  // lets the HTTP requests under way finish
  // Read before the reset below destroys the object. After a signal, the last-resort thread stays
  // armed during the HTTP shutdown above, so a stuck request there cannot hold up the process for
  // good.
  std::optional<std::string> stoppedBy = graceful ? graceful->StoppedBy() : std::nullopt;
  graceful.reset();
  // Not OK even after a requested stop; after SIGTERM the text is "serving ended: stopped by
  // SIGTERM".
  return absl::CancelledError(StopMessage(stoppedBy));
}

}  // namespace app
