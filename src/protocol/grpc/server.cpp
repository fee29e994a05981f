#include "protocol/grpc/server.h"

#include <string>

#include "absl/strings/str_cat.h"
#include "grpcpp/grpcpp.h"
#include "grpcpp/health_check_service_interface.h"
#include "protocol/grpc/healthPublisher.h"
#include "protocol/grpc/reflection.h"
#include "protocol/grpc/statisticsService.h"

namespace protocol::grpc {

absl::StatusOr<std::unique_ptr<RunningServer>> RunningServer::Start(std::shared_ptr<const server::Server> server,
                                                                    int32_t grpcPort, ServeOptions options) {
  std::string address = absl::StrCat("[::]:", grpcPort);
  if (grpcPort < 0 || grpcPort > 65535) {
    return absl::InvalidArgumentError(absl::StrCat("listen tcp ", address, ": invalid port"));
  }
  if (options.healthAndReflection) {
    // Both take effect for the servers built from here on; without the switch neither the
    // reflection library is loaded nor the health service turned on.
    if (absl::Status loaded = LoadReflection(); !loaded.ok()) return loaded;
    ::grpc::EnableDefaultHealthCheckService(true);
  }
  std::unique_ptr<RunningServer> running(new RunningServer());
  running->service_ = std::make_unique<StatisticsService>(std::move(server), std::move(options.calls),
                                                          std::move(options.answers));
  ::grpc::ServerBuilder builder;
  // gRPC turns SO_REUSEPORT on by default, which would let a second daemon share a port that
  // is already in use instead of failing to listen.
  builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
  int selectedPort = 0;
  builder.AddListeningPort(address, ::grpc::InsecureServerCredentials(), &selectedPort);
  builder.RegisterService(running->service_.get());
  running->grpc_ = builder.BuildAndStart();
  if (!running->grpc_ || selectedPort == 0) {
    return absl::UnavailableError(
        absl::StrCat("listen tcp ", address, ": cannot listen on the port (in use or not allowed)"));
  }
  if (options.healthAndReflection) {
    running->health_ = std::make_unique<HealthPublisher>(running->grpc_->GetHealthCheckService(),
                                                         Statistics::service_full_name(), std::move(options.ready));
  }
  return running;
}

RunningServer::~RunningServer() {
  health_.reset();  // before the server whose health service it updates
}

void RunningServer::Wait() { grpc_->Wait(); }

void RunningServer::Shutdown(std::chrono::system_clock::time_point deadline) {
  // Probes see the server as not serving from now on; later readiness rounds change nothing.
  if (health_) grpc_->GetHealthCheckService()->Shutdown();
  grpc_->Shutdown(deadline);
}

absl::Status RunServer(std::shared_ptr<const server::Server> server, int32_t grpcPort) {
  absl::StatusOr<std::unique_ptr<RunningServer>> running = RunningServer::Start(std::move(server), grpcPort, {});
  if (!running.ok()) return running.status();
  (*running)->Wait();
  return absl::CancelledError("serving ended");
}

}  // namespace protocol::grpc
