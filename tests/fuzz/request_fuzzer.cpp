// The client's request building on arbitrary JSON and flags, for any method. Properties:
//  - a request is built or refused with an error, never a crash;
//  - a built request is of the method's request type;
//  - a built request that prints as JSON reads back from that JSON, alone, as the same request:
//    what the flags put into it is something the service's JSON form can carry.
//
// Input: the method's name on the first line (any other first line picks a method by its
// first byte), then the JSON text, then the flags, one per line, each "--NAME VALUE".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/methods.h"
#include "cli/request.h"
#include "cli/requestFlags.h"
#include "google/protobuf/util/json_util.h"
#include "google/protobuf/util/message_differencer.h"

namespace {

using google::protobuf::MethodDescriptor;

void Check(bool property) {
  if (!property) __builtin_trap();
}

const MethodDescriptor& PickMethod(std::string_view line) {
  absl::StatusOr<const MethodDescriptor*> named = zarvel::cli::FindMethod(line);
  if (named.ok()) return **named;
  const google::protobuf::ServiceDescriptor& service = zarvel::cli::StatisticsService();
  const int index = line.empty() ? 0 : static_cast<unsigned char>(line[0]) % service.method_count();
  return *service.method(index);
}

struct Call {
  const MethodDescriptor* method = nullptr;
  std::optional<std::string> json;
  std::vector<zarvel::cli::FieldFlag> flags;
};

Call ReadCall(std::string_view input) {
  Call call;
  size_t end = input.find('\n');
  call.method = &PickMethod(input.substr(0, end));
  std::string json;
  bool inFlags = false;
  while (end != std::string_view::npos) {
    const size_t start = end + 1;
    end = input.find('\n', start);
    const std::string_view line = input.substr(start, end == std::string_view::npos ? end : end - start);
    inFlags = inFlags || line.starts_with("--");
    if (!inFlags) {
      json.append(line).push_back('\n');
    } else if (line.starts_with("--")) {
      const size_t blank = line.find(' ');
      const std::string_view name = line.substr(2, blank == std::string_view::npos ? blank : blank - 2);
      const std::string_view value = blank == std::string_view::npos ? "" : line.substr(blank + 1);
      call.flags.push_back({std::string(name), std::string(value)});
    }
  }
  if (json.find_first_not_of(" \t\r\n") != std::string::npos) call.json = std::move(json);
  return call;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Call call = ReadCall(std::string_view(reinterpret_cast<const char*>(data), size));
  auto request = zarvel::cli::BuildRequest(*call.method, call.json, call.flags);
  if (!request.ok()) return 0;
  Check((*request)->GetDescriptor() == call.method->input_type());

  std::string printed;
  if (!google::protobuf::util::MessageToJsonString(**request, &printed).ok()) return 0;
  auto reread = zarvel::cli::BuildRequest(*call.method, printed, {});
  Check(reread.ok() && google::protobuf::util::MessageDifferencer::Equals(**request, **reread));
  return 0;
}
