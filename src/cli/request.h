// Builds the request message of one method from what the operator typed. Pure; safe from any
// thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "cli/requestFlags.h"
#include "google/protobuf/descriptor.h"
#include "google/protobuf/message.h"

namespace zarvel::cli {

// The request of `method`: first the protobuf JSON text `json` when given (field names as in
// the schema; enum values by name or number; an unknown field is an error), then the flags in
// order, so a flag overrides the JSON and a later flag an earlier one.
// Errors: InvalidArgument, naming --json or the flag.
absl::StatusOr<std::unique_ptr<google::protobuf::Message>> BuildRequest(
    const google::protobuf::MethodDescriptor& method, const std::optional<std::string>& json,
    const std::vector<FieldFlag>& flags);

}  // namespace zarvel::cli
