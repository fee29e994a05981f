/*
 * Turns a gRPC status into an HTTP status number through a fixed table, and into a JSON error
 * object holding the numeric code and the message.
 */
#include "protocol/http/httpStatus.h"

#include "absl/strings/str_cat.h"
#include "logging/jsonString.h"

namespace protocol::http {

int HttpStatusFromGrpc(::grpc::StatusCode code) {
  switch (code) {
    case ::grpc::StatusCode::OK:
      return 200;
    case ::grpc::StatusCode::CANCELLED:
      // Not a registered HTTP status, but the customary number for a request that its client gave
      // up.
      return 499;
    case ::grpc::StatusCode::INVALID_ARGUMENT:
    case ::grpc::StatusCode::FAILED_PRECONDITION:
    case ::grpc::StatusCode::OUT_OF_RANGE:
      return 400;
    case ::grpc::StatusCode::DEADLINE_EXCEEDED:
      return 504;
    case ::grpc::StatusCode::NOT_FOUND:
      return 404;
    case ::grpc::StatusCode::ALREADY_EXISTS:
    case ::grpc::StatusCode::ABORTED:
      return 409;
    case ::grpc::StatusCode::PERMISSION_DENIED:
      return 403;
    case ::grpc::StatusCode::UNAUTHENTICATED:
      return 401;
    case ::grpc::StatusCode::RESOURCE_EXHAUSTED:
      return 429;
    case ::grpc::StatusCode::UNIMPLEMENTED:
      return 501;
    case ::grpc::StatusCode::UNAVAILABLE:
      return 503;
    default:  // UNKNOWN, INTERNAL, DATA_LOSS and codes this table does not know
      return 500;
  }
}

std::string ErrorBody(::grpc::StatusCode code, std::string_view message) {
  std::string body = absl::StrCat("{\"code\":", static_cast<int>(code), ",\"message\":");
  // The JSON writer adds the quotes and escapes the text, so a message with quotes or line breaks
  // cannot break the object. NOT_FOUND with "no" gives {"code":5,"message":"no"}.
  logging::AppendJsonString(body, message);
  body += '}';
  return body;
}

}  // namespace protocol::http
