// RunServer: the gRPC listener of the service.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "answers/answers.h"
#include "metrics/callMetrics.h"
#include "server/zarvelService.h"

namespace grpc {
class Server;
class Service;
}

namespace protocol::grpc {

class HealthPublisher;

// What serving adds to the service Statistics. The defaults add nothing.
struct ServeOptions {
  // Counts every call when set.
  std::shared_ptr<metrics::CallMetrics> calls;
  // Shares answers between identical calls when set.
  std::shared_ptr<answers::Answers> answers;
  // Registers the standard health service (grpc.health.v1) and server reflection. The health
  // status of the server and of Statistics follows `ready`, asked every few seconds.
  bool healthAndReflection = false;
  std::function<bool()> ready;
};

// The gRPC server while it serves.
class RunningServer {
 public:
  // Listens for plaintext gRPC on `grpcPort` at every local address, with default settings, and
  // starts serving. Fails at once when the port cannot be listened on.
  static absl::StatusOr<std::unique_ptr<RunningServer>> Start(std::shared_ptr<const server::Server> server,
                                                              int32_t grpcPort, ServeOptions options);
  ~RunningServer();

  // Blocks until serving has ended.
  void Wait();
  // Stops accepting calls, lets the calls in flight run until `deadline`, then cancels them;
  // returns once no call handler runs any more. May be called from any thread.
  void Shutdown(std::chrono::system_clock::time_point deadline);

 private:
  RunningServer() = default;

  std::unique_ptr<::grpc::Service> service_;
  std::unique_ptr<::grpc::Server> grpc_;
  std::unique_ptr<HealthPublisher> health_;
};

// Listens for plaintext gRPC on `grpcPort` at every local address, with default settings and
// the service Statistics as the only service, and serves until serving ends. Returns at once
// with an error when the port cannot be listened on. Blocks the calling thread.
absl::Status RunServer(std::shared_ptr<const server::Server> server, int32_t grpcPort);

}  // namespace protocol::grpc
