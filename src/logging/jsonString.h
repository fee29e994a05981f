// JSON string literals for texts that may hold anything: quotes, backslashes and control
// characters are escaped, and each byte that is not part of valid UTF-8 becomes U+FFFD, so the
// result is always a valid JSON string. Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace logging {

// Appends `text` as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace logging
