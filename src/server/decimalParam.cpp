/*
 * Reads a signed number in two steps: the sign is taken off first, then the digits are parsed as
 * an unsigned magnitude that is clamped to the signed range at the end. DecimalOrZero rests on
 * ReadDecimal, so a caller that must tell a real 0 from unreadable text needs ReadDecimal itself.
 */
#include "server/decimalParam.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace server {

std::optional<int64_t> ReadDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would take a second sign ("+-5") on its own.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec == std::errc::result_out_of_range) {
    // from_chars still consumes every digit; anything after them makes the text unreadable.
    while (end != text.data() + text.size() && *end >= '0' && *end <= '9') ++end;
    if (end != text.data() + text.size()) return std::nullopt;
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative) {
    // The text "-9223372036854775808" has a magnitude one above kMaxPositive and takes the first
    // branch, which gives its exact value without negating a number that does not fit.
    return magnitude > kMaxPositive ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  }
  return magnitude > kMaxPositive ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

int64_t DecimalOrZero(std::string_view text) { return ReadDecimal(text).value_or(0); }

}  // namespace server
