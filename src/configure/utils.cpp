/*
 * Converts configuration text to booleans and integers by strict matching, returning failures as a
 * status that quotes the input, and narrows 64-bit numbers without a range check.
 */
#include "configure/utils.h"

#include <limits>

#include "absl/strings/str_cat.h"

namespace configure {

absl::StatusOr<bool> ParseBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" ||
      text == "True") {
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" ||
      text == "False") {
    return false;
  }
  return absl::InvalidArgumentError(absl::StrCat("parsing \"", std::string(text), "\" as a boolean: invalid syntax"));
}

absl::StatusOr<int64_t> ParseInt64(std::string_view text) {
  auto syntax = [&] {
    return absl::InvalidArgumentError(absl::StrCat("parsing \"", std::string(text), "\" as an integer: invalid syntax"));
  };
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Without this, empty text or a lone sign would skip the loop and read as 0.
  if (i == text.size()) return syntax();
  // Accumulate the magnitude as unsigned so that the minimum fits.
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return syntax();
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checked before multiplying, so the magnitude can't pass the limit or wrap: after
    // 922337203685477580, a positive number may still take 7 but not 8.
    if (magnitude > (limit - digit) / 10) {
      return absl::OutOfRangeError(absl::StrCat("parsing \"", std::string(text), "\" as an integer: value out of range"));
    }
    magnitude = magnitude * 10 + digit;
  }
  // Negates while unsigned, because 2^63 has no positive int64_t form.
  if (negative) return static_cast<int64_t>(~magnitude + 1);
  return static_cast<int64_t>(magnitude);
}

// Wraps instead of failing: 4294967297 gives 1, and 2147483648 gives -2147483648.
int32_t LowBits32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

}  // namespace configure
