// Request and response bodies of the HTTP gateway in protobuf's JSON mapping. Pure.
#pragma once

#include <string>
#include <string_view>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "google/protobuf/message.h"

namespace protocol::http {

// Fills `request` from a JSON object. An empty body (or only blanks) is the empty request, as an
// empty gRPC payload is. Fields the schema does not know are ignored, as gRPC ignores unknown
// fields. Anything else that is not a JSON object of the request's fields is INVALID_ARGUMENT
// with the parser's reason.
absl::Status ParseJsonRequest(std::string_view body, google::protobuf::Message* request);

// The response as a JSON object, fields under their schema names, zero and empty fields
// included so that a reader finds every field.
absl::StatusOr<std::string> PrintJsonResponse(const google::protobuf::Message& response);

}  // namespace protocol::http
