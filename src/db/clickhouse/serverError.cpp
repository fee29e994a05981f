/*
 * Packs a chain of server exceptions into one absl::Status and unpacks the code again, as decimal
 * text under a payload key that both functions share.
 */
#include "db/clickhouse/serverError.h"

#include <charconv>
#include <string>

#include "absl/strings/cord.h"

namespace db::clickhouse {
namespace {

constexpr char kCodePayload[] = "type.zarvel/db.clickhouse.ServerErrorCode";

}  // namespace

absl::Status ServerError(const std::vector<ServerException>& chain) {
  std::string message;
  for (const ServerException& e : chain) {
    if (!message.empty()) message.push_back('\n');
    message += e.message;
  }
  absl::Status status(absl::StatusCode::kUnknown, message);
  // An empty chain still gives an error status, only without a code.
  if (!chain.empty()) status.SetPayload(kCodePayload, absl::Cord(std::to_string(chain.front().code)));
  return status;
}

std::optional<int32_t> ServerErrorCode(const absl::Status& status) {
  auto payload = status.GetPayload(kCodePayload);
  if (!payload) return std::nullopt;
  std::string text(*payload);
  int32_t code = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  // from_chars stops quietly at the first character that is no digit, so without the second check
  // "12x" would read as 12.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return code;
}

}  // namespace db::clickhouse
