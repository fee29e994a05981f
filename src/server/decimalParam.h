// Reading the decimal request parameters ("from", "to", "step", "return_period_s", "COUNT").
// Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// An optional "+" or "-" followed by decimal digits, nothing else (no blanks). A number beyond
// the 64-bit range gives the nearest limit. nullopt for any other text, the empty text included.
std::optional<int64_t> ReadDecimal(std::string_view text);

// ReadDecimal, with 0 for text that does not read.
int64_t DecimalOrZero(std::string_view text);

}  // namespace server
