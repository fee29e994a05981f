// One unary call of any method of the service, driven by the method's descriptor: the request
// goes out serialized and the answer is decoded into the method's output type. Blocks the
// calling thread until the call ends; one call per invocation, any thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "absl/status/statusor.h"
#include "google/protobuf/descriptor.h"
#include "google/protobuf/message.h"
#include "grpcpp/grpcpp.h"

namespace zarvel::cli {

// The answer of `method` for `request` over `channel`, with a deadline `timeout` from now when
// given. A non-OK gRPC status comes back as an absl::Status with the same code and message
// (the two share their code numbers); an answer that does not decode is DataLoss.
absl::StatusOr<std::unique_ptr<google::protobuf::Message>> UnaryCall(
    const std::shared_ptr<grpc::Channel>& channel, const google::protobuf::MethodDescriptor& method,
    const google::protobuf::Message& request,
    std::optional<std::chrono::duration<double>> timeout);

}  // namespace zarvel::cli
