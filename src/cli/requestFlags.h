// Request fields given as command-line flags: "--timeStart 2024-05-01", "--ssid.name Corp",
// "--param traffic_type=in". Which flags exist follows from the request's descriptor, so every
// method gets the same rules. Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "absl/status/status.h"
#include "google/protobuf/descriptor.h"
#include "google/protobuf/message.h"

namespace zarvel::cli {

struct FieldFlag {
  std::string name;  // without the leading "--"
  std::string value;
};

// A request field as the flags see it.
struct FlagField {
  std::string path;  // dotted from the request: "timeStart", "ssid.name", "params"
  const google::protobuf::FieldDescriptor* field = nullptr;
  // A scalar, an enum or a time: "--path VALUE" sets it. False for lists and for messages
  // without a flag form (only --json sets those).
  bool settable = false;
  // The list of named parameters: "--param NAME=VALUE" adds one.
  bool byParam = false;
};

// Every field of `request`, fields of singular sub-messages given by their dotted paths.
std::vector<FlagField> FlagFields(const google::protobuf::Descriptor* request);

// True for fields that hold a time: int64 seconds (all int64 request fields of the service are
// times) and google.protobuf.Timestamp. Their flags read Unix seconds or ISO 8601.
bool IsTimeField(const google::protobuf::FieldDescriptor* field);

// Sets the field that `flag` names in `request`, a request of the method named `method`.
// "param" adds a named parameter; its name must be one the method reads, and a time-valued
// parameter ("from", "to") also takes ISO 8601. Enum values are given by name (any letter
// case) or number. Errors: InvalidArgument naming the flag.
absl::Status ApplyFlag(std::string_view method, const FieldFlag& flag,
                       google::protobuf::Message* request);

}  // namespace zarvel::cli
