// Text conversions shared by the configuration stages. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "absl/status/statusor.h"

namespace configure {

// "1", "t", "T", "TRUE", "true", "True" are true; "0", "f", "F", "FALSE", "false", "False"
// are false; anything else is an error.
absl::StatusOr<bool> ParseBool(std::string_view text);

// An optional sign and decimal digits forming a signed 64-bit number; nothing else (no blanks,
// no base prefixes, no underscores).
absl::StatusOr<int64_t> ParseInt64(std::string_view text);

// Keeps the low 32 bits, as storing a 64-bit number into a 32-bit field does.
int32_t LowBits32(int64_t value);

}  // namespace configure
