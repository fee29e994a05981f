#include "server/bigInteger.h"

#include <iterator>
#include <string>
#include <utility>

namespace server {

using boost::multiprecision::cpp_int;

BInteger ToBInteger(const cpp_int& value) {
  BInteger message;
  // export_bits writes the magnitude's significant bytes, most significant first, so it already
  // has no leading zero byte; 0 writes a single zero byte, which the wire form leaves out.
  if (value.sign() > 0) {
    std::string bytes;
    export_bits(value, std::back_inserter(bytes), 8);
    message.set_value(std::move(bytes));
  }
  return message;
}

cpp_int FromBInteger(const BInteger& message) {
  cpp_int value;
  const std::string& bytes = message.value();
  // import_bits cannot take an empty range (Boost 1.74 crashes on one); empty means 0.
  if (bytes.empty()) return value;
  // Bytes as unsigned: a char above 0x7F must not import as a negative chunk.
  const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
  import_bits(value, first, first + bytes.size(), 8);
  return value;
}

}  // namespace server
