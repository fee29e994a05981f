// Entry point of marno-zarvel.
//
// Serves the gRPC service on the port in the environment variable GrpcPort (default 9070).
// Reading the configuration file and opening the database pools belong to the start-up object,
// which takes over here once the database clients exist.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "absl/strings/numbers.h"
#include "buildVersion.h"
#include "logging/logging.h"
#include "protocol/grpc/server.h"
#include "server/zarvelService.h"

int main() {
  int32_t port = 9070;
  if (const char* env = std::getenv("GrpcPort"); env != nullptr && *env != '\0') {
    if (!absl::SimpleAtoi(env, &port)) {
      std::fprintf(stderr, "GrpcPort is not a number: %s\n", env);
      return 2;
    }
  }
  auto server = std::make_shared<const server::Server>(
      std::make_shared<const dao::AcctDao>(), std::make_shared<const dao::StatDao>(),
      std::make_shared<const dao::MixedDao>(), zarvel::kBuildVersion);
  logging::Error(std::string("Starting Marno Zarvel Service. Version ") + zarvel::kBuildVersion);
  logging::Info("Running GRPC-server...");
  absl::Status status = protocol::grpc::RunServer(server, port);
  logging::Error(std::string(status.message()));
  return 0;
}
