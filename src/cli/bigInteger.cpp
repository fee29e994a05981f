/*
 * Reads the bytes, most significant first, into an arbitrary-precision integer and prints it:
 * bytes 01 00 give 256.
 */
#include "cli/bigInteger.h"

#include <boost/multiprecision/cpp_int.hpp>

namespace zarvel::cli {

std::string BIntegerDecimal(std::string_view magnitude) {
  boost::multiprecision::cpp_int value = 0;
  if (!magnitude.empty()) {
    const auto* begin = reinterpret_cast<const unsigned char*>(magnitude.data());
    import_bits(value, begin, begin + magnitude.size(), 8, /*msv_first=*/true);
  }
  return value.str();
}

}  // namespace zarvel::cli
