/*
 * Creates an empty request of the method's input type, fills it from the JSON text and then
 * applies the flags one by one. The first failure discards the message.
 */
#include "cli/request.h"

#include "absl/strings/str_cat.h"
#include "google/protobuf/util/json_util.h"

namespace zarvel::cli {

absl::StatusOr<std::unique_ptr<google::protobuf::Message>> BuildRequest(
    const google::protobuf::MethodDescriptor& method, const std::optional<std::string>& json,
    const std::vector<FieldFlag>& flags) {
  // The factory keeps the prototype; New() makes a separate message that the unique_ptr owns.
  const google::protobuf::Message* prototype =
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(method.input_type());
  std::unique_ptr<google::protobuf::Message> request(prototype->New());
  if (json.has_value()) {
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = false;
    auto parsed = google::protobuf::util::JsonStringToMessage(*json, request.get(), options);
    if (!parsed.ok()) {
      return absl::InvalidArgumentError(
          absl::StrCat("--json: not a valid ", method.input_type()->full_name(), ": ",
                       std::string(parsed.message().data(), parsed.message().size())));
    }
  }
  // A scalar flag overwrites what the JSON set, while each --param is appended after the
  // parameters already in the JSON.
  for (const FieldFlag& flag : flags) {
    absl::Status applied = ApplyFlag(method.name(), flag, request.get());
    if (!applied.ok()) return applied;
  }
  return request;
}

}  // namespace zarvel::cli
