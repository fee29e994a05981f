#include "dao/acct/stringToBigInt.h"

#include <optional>

namespace dao {
namespace {

using boost::multiprecision::cpp_int;

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kWhiteSpace) - first + 1);
}

std::optional<int> DigitValue(char c, int base) {
  int v = base;  // not a digit in any base
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (v >= base) return std::nullopt;
  return v;
}

struct Radix {
  int base = 10;
  size_t prefixLength = 0;  // the bare octal "0" is a prefix that is also a digit
};

Radix ReadPrefix(std::string_view digits) {
  if (digits.size() < 2 || digits[0] != '0') return {};
  switch (digits[1]) {
    case 'x': case 'X': return {16, 2};
    case 'b': case 'B': return {2, 2};
    case 'o': case 'O': return {8, 2};
    default: return {8, 1};
  }
}

// The magnitude written in `digits` (no sign), or nullopt.
std::optional<cpp_int> ReadMagnitude(std::string_view digits) {
  const Radix radix = ReadPrefix(digits);
  cpp_int value = 0;
  // Whether an underscore may come next: right after a prefix or a digit only.
  bool afterDigitOrPrefix = radix.prefixLength > 0;
  bool sawDigit = radix.prefixLength == 1;  // the bare "0"
  for (char c : digits.substr(radix.prefixLength)) {
    if (c == '_') {
      if (!afterDigitOrPrefix) return std::nullopt;
      afterDigitOrPrefix = false;
      continue;
    }
    std::optional<int> digit = DigitValue(c, radix.base);
    if (!digit) return std::nullopt;
    value = value * radix.base + *digit;
    afterDigitOrPrefix = true;
    sawDigit = true;
  }
  // A trailing underscore stands between no two digits.
  if (!sawDigit || !afterDigitOrPrefix) return std::nullopt;
  return value;
}

}  // namespace

cpp_int SetStringToBigIntNotNull(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::optional<cpp_int> magnitude = ReadMagnitude(text);
  if (!magnitude) return 0;
  return negative ? cpp_int(-*magnitude) : *magnitude;
}

}  // namespace dao
