// How a gRPC status reads over HTTP: the HTTP status of the standard mapping and a JSON body
// holding the code and the message. Pure.
#pragma once

#include <string>
#include <string_view>

#include "grpcpp/support/status_code_enum.h"

namespace protocol::http {

// OK 200, INVALID_ARGUMENT 400, NOT_FOUND 404, UNKNOWN and INTERNAL 500, UNAVAILABLE 503, ...
int HttpStatusFromGrpc(::grpc::StatusCode code);

// {"code":<number>,"message":"<text>"}; the message may hold any text.
std::string ErrorBody(::grpc::StatusCode code, std::string_view message);

}  // namespace protocol::http
