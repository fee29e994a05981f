#include "db/mysql/errors.h"

#include <charconv>
#include <string>

#include "absl/strings/cord.h"

namespace db::mysql {
namespace {

constexpr char kErrnoPayload[] = "zarvel/mysql-errno";

// Numbers from the connector's errmsg.h and the server's error list, spelled out here so that
// this file needs no connector header.
constexpr unsigned kServerGoneAway = 2006;       // CR_SERVER_GONE_ERROR
constexpr unsigned kServerLost = 2013;           // CR_SERVER_LOST
constexpr unsigned kServerLostExtended = 2055;   // CR_SERVER_LOST_EXTENDED
constexpr unsigned kServerShutdown = 1053;       // ER_SERVER_SHUTDOWN
constexpr unsigned kConnectionKilled = 1927;     // ER_CONNECTION_KILLED

bool IsClientError(unsigned code) {
  return (code >= 2000 && code <= 2999) || (code >= 5000 && code <= 5999);
}

}  // namespace

absl::Status MySqlError(unsigned code, std::string_view text) {
  absl::Status status = absl::UnknownError(absl::string_view(text.data(), text.size()));
  status.SetPayload(kErrnoPayload, absl::Cord(std::to_string(code)));
  return status;
}

std::optional<unsigned> ErrorNumber(const absl::Status& status) {
  auto payload = status.GetPayload(kErrnoPayload);  // absl::optional, not std:: on Debian
  if (!payload) return std::nullopt;
  std::string digits(*payload);
  unsigned code = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return code;
}

bool EndsConnection(unsigned code) {
  // Error number 0 on a failed call means the connector failed without saying why: assume
  // the worst, since an out-of-step connection would answer the next call with stale bytes.
  return code == 0 || IsClientError(code) || code == kServerShutdown || code == kConnectionKilled;
}

bool IsConnectionLost(unsigned code) {
  return code == kServerGoneAway || code == kServerLost || code == kServerLostExtended ||
         code == kServerShutdown || code == kConnectionKilled;
}

}  // namespace db::mysql
