/*
 * Turns connection text into ConnectionOptions or an InvalidArgument error. ParseConnectionString
 * checks the scheme, cuts the text at the first "?" and parses the main address before any option,
 * so hosts from alt_hosts can only land behind it. ApplyOption then writes one pair at a time into
 * the same object: a repeated time-out replaces the earlier one, while repeated alt_hosts add up.
 * The first error ends the parse, and the caller gets no half-filled options.
 */
#include "db/clickhouse/settings.h"

#include <charconv>
#include <cmath>

#include "base/statusMacros.h"
#include "logging/logging.h"
#include "text/strings.h"

namespace db::clickhouse {
namespace {

constexpr std::string_view kScheme = "tcp://";
// Far beyond any useful time-out, and small enough not to overflow a millisecond count.
constexpr double kMaxTimeoutSeconds = 30.0 * 24 * 3600;

absl::Status Invalid(std::string_view what) {
  return absl::InvalidArgumentError(text::Cat("clickhouse connection string: ", what));
}

// host:port, or [v6 address]:port.
absl::StatusOr<Endpoint> ParseEndpoint(std::string_view input) {
  input = text::Strip(input);
  Endpoint e;
  std::string_view port;
  if (input.starts_with("[")) {
    size_t close = input.find(']');
    // The size test comes before input[close + 1] is read, so "[::1]" is refused, not read past
    // its end. For "[::1]:9000" close is 4, the host is "::1" and the port text starts at 6.
    if (close == std::string_view::npos || close + 1 >= input.size() || input[close + 1] != ':') {
      return Invalid(text::Cat("bad address ", input));
    }
    e.host = std::string(input.substr(1, close - 1));
    port = input.substr(close + 2);
  } else {
    size_t colon = input.rfind(':');
    if (colon == std::string_view::npos) return Invalid(text::Cat("address ", input, " has no port"));
    e.host = std::string(input.substr(0, colon));
    port = input.substr(colon + 1);
  }
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first character it cannot use, so without the test on end "9000x"
  // would pass as 9000. The wider unsigned lets 65536 be refused here, before the cast to uint16_t
  // could wrap it to 0.
  if (e.host.empty() || port.empty() || ec != std::errc() || end != port.data() + port.size() ||
      value == 0 || value > 65535) {
    return Invalid(text::Cat("bad address ", input));
  }
  e.port = static_cast<uint16_t>(value);
  return e;
}

absl::StatusOr<std::chrono::milliseconds> ParseSeconds(std::string_view name, std::string_view input) {
  double seconds = 0;
  auto [end, ec] = std::from_chars(input.data(), input.data() + input.size(), seconds);
  // Written as !(seconds > 0) so that "nan", which from_chars accepts, fails too; "inf" fails the
  // upper bound.
  if (input.empty() || ec != std::errc() || end != input.data() + input.size() ||
      !(seconds > 0) || seconds > kMaxTimeoutSeconds) {
    return Invalid(text::Cat(name, " must be a positive number of seconds"));
  }
  // Rounds to whole milliseconds, 1.5 giving 1500, and lifts what rounds to 0, such as 0.0004, to
  // 1 ms, so a positive time-out never becomes zero.
  return std::chrono::milliseconds(std::max<int64_t>(1, std::llround(seconds * 1000)));
}

absl::StatusOr<bool> ParseBool(std::string_view name, std::string_view input) {
  if (input == "true" || input == "1") return true;
  if (input == "false" || input == "0") return false;
  return Invalid(text::Cat(name, " must be true or false"));
}

absl::Status ApplyOption(std::string_view name, std::string_view value, ConnectionOptions& options) {
  if (name == "read_timeout") {
    ASSIGN_OR_RETURN(options.read_timeout, ParseSeconds(name, value));
  } else if (name == "write_timeout") {
    ASSIGN_OR_RETURN(options.write_timeout, ParseSeconds(name, value));
  } else if (name == "dial_timeout") {
    ASSIGN_OR_RETURN(options.dial_timeout, ParseSeconds(name, value));
  } else if (name == "debug") {
    ASSIGN_OR_RETURN(options.debug, ParseBool(name, value));
  } else if (name == "alt_hosts") {
    for (std::string_view host : text::Split(value, ',')) {
      ASSIGN_OR_RETURN(Endpoint e, ParseEndpoint(host));
      options.endpoints.push_back(std::move(e));
    }
  } else if (name == "username" || name == "password" || name == "database") {
    return Invalid(text::Cat(name, " belongs in its own setting, not in the connection string"));
  } else {
    // Only the name: an option's value may be something nobody should find in a log.
    logging::Warning("Unknown ClickHouse connection option ignored", {{"option", std::string(name)}});
  }
  return absl::OkStatus();
}

}  // namespace

absl::StatusOr<ConnectionOptions> ParseConnectionString(std::string_view input) {
  if (!input.starts_with(kScheme)) return Invalid("must start with tcp://");
  input.remove_prefix(kScheme.size());
  std::string_view address = input;
  std::string_view query;
  if (size_t q = input.find('?'); q != std::string_view::npos) {
    address = input.substr(0, q);
    query = input.substr(q + 1);
  }
  if (!address.empty() && address.back() == '/') address.remove_suffix(1);

  ConnectionOptions options;
  ASSIGN_OR_RETURN(Endpoint main, ParseEndpoint(address));
  options.endpoints.push_back(std::move(main));
  for (std::string_view pair : text::Split(query, '&')) {
    size_t eq = pair.find('=');
    // Only the first "=" splits, so a value may contain more of them. A pair without one is all
    // name with an empty value; a bare "debug" is then refused by ParseBool.
    std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    RETURN_IF_ERROR(ApplyOption(pair.substr(0, eq), value, options));
  }
  return options;
}

}  // namespace db::clickhouse
