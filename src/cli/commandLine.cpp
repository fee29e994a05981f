/*
 * Turns the argument list into an Invocation in one left-to-right pass, and holds the help text.
 * The timeout is the only value converted to a number here; the others are stored as typed. Flags
 * with unrecognised names are collected in order, because which fields exist depends on the
 * method, and that may come later on the line. The first error ends the parse and no partial
 * Invocation is returned.
 */
#include "cli/commandLine.h"

#include <charconv>
#include <cmath>

#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"

namespace zarvel::cli {
namespace {

// The whole text must be one number: "1.5" is accepted, while "5s" stops at the "s" and is
// refused. `inv` changes only on success.
absl::Status SetTimeout(const std::string& text, Invocation* inv) {
  double seconds = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars also reads "inf" and "nan". NaN <= 0 is false, so the range test alone would let
  // NaN through; hence isfinite.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds <= 0) {
    return absl::InvalidArgumentError(
        absl::StrCat("--timeout: \"", text, "\": expected a number of seconds above 0"));
  }
  inv->timeoutSeconds = seconds;
  return absl::OkStatus();
}

}  // namespace

absl::StatusOr<Invocation> ParseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--list") {
      inv.list = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      inv.help = true;
      continue;
    }
    // A word with a single dash other than -h also lands here and is taken as the method.
    if (!absl::StartsWith(arg, "--")) {
      if (!inv.method.empty()) {
        return absl::InvalidArgumentError(absl::StrCat(
            "unexpected argument \"", arg, "\" after the method ", inv.method));
      }
      inv.method = arg;
      continue;
    }
    std::string name = arg.substr(2);
    std::string value;
    // The first '=' splits, so "--param=from=5" gives the name "param" and the value "from=5". The
    // value is copied out before resize cuts the name.
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      // The next argument is consumed whatever it looks like, so a value may start with a dash.
      value = args[++i];
    } else {
      return absl::InvalidArgumentError(absl::StrCat(arg, ": a value is missing"));
    }
    if (name.empty()) return absl::InvalidArgumentError(absl::StrCat("\"", arg, "\": no name"));
    if (name == "addr") {
      inv.address = value;
    } else if (name == "timeout") {
      if (absl::Status s = SetTimeout(value, &inv); !s.ok()) return s;
    } else if (name == "json") {
      // A repeated --addr or --timeout replaces the earlier value, but a second JSON text is
      // refused.
      if (inv.json.has_value()) return absl::InvalidArgumentError("--json given twice");
      inv.json = value;
    } else {
      inv.fields.push_back({name, value});
    }
  }
  // Tested after the loop because the method, --list and --help may stand anywhere.
  if (inv.method.empty() && !inv.list && !inv.help) {
    return absl::InvalidArgumentError("no method given (--list shows the methods)");
  }
  return inv;
}

std::string Usage() {
  return absl::StrCat(
      "usage: marno-zarvel-cli [--addr HOST:PORT] [--timeout SECONDS] METHOD\n"
      "                        [--json '{...}' | --json -] [--FIELD VALUE ...] "
      "[--param NAME=VALUE ...]\n"
      "       marno-zarvel-cli --list [METHOD]\n"
      "\n"
      "Calls METHOD of the statistics service over plaintext gRPC (default address ",
      kDefaultAddress,
      ")\n"
      "and prints the answer as JSON, every BInteger with its \"decimal\" text as well.\n"
      "The request is protobuf JSON (--json; \"-\" reads standard input) and/or one flag per\n"
      "field (--timeStart 2024-05-01T00:00:00Z, --ssid.name Corp, --action TOTAL_TRAFFIC);\n"
      "flags win over the JSON. Times are Unix seconds or ISO 8601 (no zone: local time).\n"
      "--timeout sets a deadline (none by default).\n"
      "--list shows the methods, their flags, functions, actions and named parameters.\n"
      "Exit status: 0 answered; 1 the call ended with an error status (its code and message\n"
      "on standard error); 2 a wrong command line, request or method name.\n");
}

}  // namespace zarvel::cli
