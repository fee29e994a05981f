// What the operator asked for on the command line. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "cli/requestFlags.h"

namespace zarvel::cli {

inline constexpr char kDefaultAddress[] = "localhost:9070";

struct Invocation {
  std::string address = kDefaultAddress;
  std::optional<double> timeoutSeconds;  // none: no deadline
  bool list = false;
  bool help = false;
  std::string method;  // may be empty with --list or --help
  // The request as protobuf JSON; "-" reads it from standard input.
  std::optional<std::string> json;
  std::vector<FieldFlag> fields;  // in command-line order
};

// Reads `args` (argv without the program name). Options take their value as "--name value" or
// "--name=value"; --list and --help take none. Options the client does not know are request
// field flags (see requestFlags.h); they are checked once the method is known.
// Errors: InvalidArgument.
absl::StatusOr<Invocation> ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string Usage();

}  // namespace zarvel::cli
