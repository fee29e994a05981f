// The path of a sum from the database's text to the client's display: the text read as an
// arbitrary-precision integer, that integer sent as BInteger bytes, the bytes shown as decimal.
// The input is used both as such a text and as BInteger bytes. Properties:
//  - text in canonical decimal (no sign but "-" before a non-zero number, no leading zero)
//    reads and prints back unchanged, and whatever a text reads as prints to a text that
//    reads as the same number;
//  - a number's BInteger is empty for 0 and negatives, else has no leading zero byte and
//    decodes to the number, and the client shows the number's decimal text;
//  - any bytes decode to the number they spell big-endian, encode back to themselves without
//    their leading zero bytes, and show as that number's canonical decimal text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/multiprecision/cpp_int.hpp>

#include "cli/bigInteger.h"
#include "dao/acct/stringToBigInt.h"
#include "server/bigInteger.h"

namespace {

using boost::multiprecision::cpp_int;

void Check(bool property) {
  if (!property) __builtin_trap();
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsCanonicalDecimal(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (!IsDigits(s)) return false;
  if (s == "0") return !negative;
  return s.front() != '0';
}

void CheckWire(const cpp_int& value) {
  const BInteger message = server::ToBInteger(value);
  const std::string& bytes = message.value();
  if (value <= 0) {
    Check(bytes.empty());
    return;
  }
  Check(!bytes.empty() && bytes.front() != '\0');
  Check(server::FromBInteger(message) == value);
  Check(zarvel::cli::BIntegerDecimal(bytes) == value.str());
}

void CheckText(std::string_view text) {
  const cpp_int value = dao::SetStringToBigIntNotNull(text);
  const std::string printed = value.str();
  Check(IsCanonicalDecimal(printed));
  Check(dao::SetStringToBigIntNotNull(printed) == value);
  if (IsCanonicalDecimal(text)) Check(printed == text);
  CheckWire(value);
}

void CheckBytes(std::string_view bytes) {
  BInteger message;
  message.set_value(std::string(bytes));
  const cpp_int value = server::FromBInteger(message);
  Check(value >= 0);
  // Up to eight bytes the number is also computed here, without the library.
  if (bytes.size() <= 8) {
    uint64_t n = 0;
    for (unsigned char c : bytes) n = n << 8 | c;
    Check(value == n);
  }
  const size_t significant = bytes.find_first_not_of('\0');
  const std::string_view stripped =
      significant == std::string_view::npos ? std::string_view() : bytes.substr(significant);
  Check(server::ToBInteger(value).value() == stripped);
  const std::string decimal = zarvel::cli::BIntegerDecimal(bytes);
  Check(IsCanonicalDecimal(decimal) && decimal == value.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckText(input);
  CheckBytes(input);
  return 0;
}
