// The HTTP mapping of a gRPC service, read from the google.api.http option that each method
// declares in the schema. Pure.
#pragma once

#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "google/protobuf/descriptor.h"

namespace protocol::http {

struct Route {
  std::string verb;    // GET, POST, PUT, DELETE or PATCH
  std::string path;    // a fixed path such as /getVersion
  std::string method;  // the gRPC method's name, such as GetVersion
};

// One route per method that declares a mapping, in the order of the service. Supported are the
// forms the gateway can serve: a fixed path (no {variables}, no custom verb, no additional
// bindings) with the whole request as the body (body "*"), or GET with no body and the empty
// request. Any other form is an error naming the method, so a schema change the gateway
// cannot serve is found at start-up.
absl::StatusOr<std::vector<Route>> RoutesOf(const google::protobuf::ServiceDescriptor& service);

}  // namespace protocol::http
