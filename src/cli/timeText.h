// Reads the times an operator types on the command line. Pure; safe to call from any thread
// (local times go through localtime_r/mktime and honour TZ).
#pragma once

#include <cstdint>
#include <string_view>

#include "absl/status/statusor.h"

namespace zarvel::cli {

// Seconds since the Unix epoch from either
//   - decimal Unix seconds with an optional sign ("1714521600", "-60"), or
//   - ISO 8601: "YYYY-MM-DD", optionally followed by "T" (or one blank) and "hh:mm" or
//     "hh:mm:ss", optionally followed by a zone: "Z", "+hh", "+hh:mm" or "+hhmm" (or "-").
// A time without a zone, and a date alone, are read in the process's local zone.
// Errors: InvalidArgument naming the text.
absl::StatusOr<int64_t> ParseTimeText(std::string_view text);

}  // namespace zarvel::cli
