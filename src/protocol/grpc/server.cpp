#include "protocol/grpc/server.h"

#include <string>

#include "absl/strings/str_cat.h"
#include "grpcpp/grpcpp.h"
#include "protocol/grpc/statisticsService.h"

namespace protocol::grpc {

absl::Status RunServer(std::shared_ptr<const server::Server> server, int32_t grpcPort) {
  std::string address = absl::StrCat("[::]:", grpcPort);
  if (grpcPort < 0 || grpcPort > 65535) {
    return absl::InvalidArgumentError(absl::StrCat("listen tcp ", address, ": invalid port"));
  }
  StatisticsService service(std::move(server));
  ::grpc::ServerBuilder builder;
  // gRPC turns SO_REUSEPORT on by default, which would let a second daemon share a port that
  // is already in use instead of failing to listen.
  builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
  int selectedPort = 0;
  builder.AddListeningPort(address, ::grpc::InsecureServerCredentials(), &selectedPort);
  builder.RegisterService(&service);
  std::unique_ptr<::grpc::Server> grpcServer = builder.BuildAndStart();
  if (!grpcServer || selectedPort == 0) {
    return absl::UnavailableError(
        absl::StrCat("listen tcp ", address, ": cannot listen on the port (in use or not allowed)"));
  }
  grpcServer->Wait();
  return absl::CancelledError("serving ended");
}

}  // namespace protocol::grpc
