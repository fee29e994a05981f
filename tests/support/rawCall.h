// Calls a method of a gRPC server by name with raw request bytes, as a client that does not
// share our schema would: for unknown methods and undecodable payloads.
#pragma once

#include <memory>
#include <string>

#include "grpcpp/grpcpp.h"

namespace testsupport {

grpc::Status RawCall(const std::shared_ptr<grpc::Channel>& channel, const std::string& method,
                     const std::string& requestBytes, std::string* responseBytes = nullptr);

}  // namespace testsupport
