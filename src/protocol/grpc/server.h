// RunServer: the gRPC listener of the service.
#pragma once

#include <cstdint>
#include <memory>

#include "absl/status/status.h"
#include "server/zarvelService.h"

namespace protocol::grpc {

// Listens for plaintext gRPC on `grpcPort` at every local address, with default settings and
// the service Statistics as the only service, and serves until serving ends. Returns at once
// with an error when the port cannot be listened on. Blocks the calling thread.
absl::Status RunServer(std::shared_ptr<const server::Server> server, int32_t grpcPort);

}  // namespace protocol::grpc
