// Reading the sums and counts that ClickHouse returns as text. Pure; safe from any thread.
#pragma once

#include <string_view>

#include <boost/multiprecision/cpp_int.hpp>

namespace dao {

// The signed integer written in `text`, of any size, or 0 when the text does not read
// completely (the empty text included). Never throws.
//
// Accepted: surrounding ASCII white space; then an optional "+" or "-"; then digits, decimal by
// default, hexadecimal after "0x"/"0X", binary after "0b"/"0B", octal after "0o"/"0O" or after
// a bare leading "0" ("017" is 15, "09" reads as nothing). A single "_" may stand between two
// digits or between the prefix and the first digit ("1_000", "0x_1F", "0_17").
boost::multiprecision::cpp_int SetStringToBigIntNotNull(std::string_view text);

}  // namespace dao
