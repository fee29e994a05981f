/*
 * Converts between body text and protobuf messages through protobuf's JSON utilities, turning
 * their status type into absl's on the way out.
 */
#include "protocol/http/jsonCodec.h"

#include "absl/strings/ascii.h"
#include "absl/strings/str_cat.h"
#include "google/protobuf/util/json_util.h"

namespace protocol::http {
namespace {

std::string Text(google::protobuf::StringPiece piece) { return std::string(piece.data(), piece.size()); }

}  // namespace

absl::Status ParseJsonRequest(std::string_view body, google::protobuf::Message* request) {
  // The parser would reject an empty text, so blanks return early with request untouched; the
  // caller must pass a fresh message.
  if (absl::StripAsciiWhitespace(absl::string_view(body.data(), body.size())).empty()) return absl::OkStatus();
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = true;
  google::protobuf::util::Status parsed = google::protobuf::util::JsonStringToMessage(
      google::protobuf::StringPiece(body.data(), body.size()), request, options);
  if (parsed.ok()) return absl::OkStatus();
  // The parser's first line says what is wrong; the lines after it echo the body.
  std::string reason = Text(parsed.message());
  // Without a line break find gives npos, and substr then keeps the whole reason.
  reason = reason.substr(0, reason.find('\n'));
  return absl::InvalidArgumentError(
      absl::StrCat("invalid JSON body for ", request->GetDescriptor()->full_name(), ": ", reason));
}

absl::StatusOr<std::string> PrintJsonResponse(const google::protobuf::Message& response) {
  google::protobuf::util::JsonPrintOptions options;
  // By default the printer leaves out fields at their zero value, so a count of 0 would be missing
  // from the object.
  options.always_print_primitive_fields = true;
  options.preserve_proto_field_names = true;
  std::string json;
  google::protobuf::util::Status printed = google::protobuf::util::MessageToJsonString(response, &json, options);
  if (!printed.ok()) {
    return absl::InternalError(absl::StrCat("cannot write the response as JSON: ", Text(printed.message())));
  }
  return json;
}

}  // namespace protocol::http
