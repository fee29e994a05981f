// The whole client behind main(): command line in, answer or error out. Writes only to the
// streams it is given, so it can run in a test.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarvel::cli {

inline constexpr int kExitAnswered = 0;
inline constexpr int kExitCallFailed = 1;  // the call ended with a non-OK status
inline constexpr int kExitUsage = 2;       // bad command line, request or method name

// Runs the client with `args` (argv without the program name). `in` feeds "--json -".
// Returns the exit status.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace zarvel::cli
