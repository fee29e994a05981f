// The methods of the service as the client knows them: from the compiled-in schema's
// descriptors, so a method or enum value added to the schema shows up without code changes.
// Immutable; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "absl/status/statusor.h"
#include "google/protobuf/descriptor.h"

namespace zarvel::cli {

const google::protobuf::ServiceDescriptor& StatisticsService();

// The method named `name`, compared without regard to letter case ("getVersion" finds
// GetVersion). InvalidArgument for a name the service does not have.
absl::StatusOr<const google::protobuf::MethodDescriptor*> FindMethod(std::string_view name);

// The text of --list: every method (or only `only` when not null) with its request and
// response types, the flags that set its request fields, the names and numbers of its enum
// fields (functions, actions, SSID types) and its named parameters.
std::string MethodList(const google::protobuf::MethodDescriptor* only = nullptr);

}  // namespace zarvel::cli
