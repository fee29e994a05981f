/*
 * Parses the configured server address into an Endpoint without touching the network.
 * ParseConnectionString recognises the unix(...) and tcp(...) wrappers and hands what is inside
 * tcp(...), or the bare text, to ParseHostPort, which splits host from port and fills in the
 * defaults. The complete original text travels along as `whole`, so an error quotes what was
 * configured and not just a fragment.
 */
#include "db/mysql/settings.h"

#include <charconv>
#include <string>

#include "absl/status/status.h"
#include "absl/strings/str_cat.h"

namespace db::mysql {
namespace {

constexpr char kDefaultHost[] = "127.0.0.1";
constexpr uint16_t kDefaultPort = 3306;

absl::Status AddressError(std::string_view address, const std::string& problem) {
  return absl::InvalidArgumentError(
      absl::StrCat("MySQL address \"", std::string(address), "\": ", problem));
}

// Matches the prefix case-sensitively and drops only the final ")", so a socket path may itself
// contain parentheses. `inner` may come out empty and is left untouched when the result is false.
bool Unwrap(std::string_view text, std::string_view prefix, std::string_view& inner) {
  if (text.size() < prefix.size() + 1 || text.substr(0, prefix.size()) != prefix ||
      text.back() != ')') {
    return false;
  }
  inner = text.substr(prefix.size(), text.size() - prefix.size() - 1);
  return true;
}

// Parsing into a wider unsigned lets 70000 be read and then refused by the range test instead of
// wrapping to 4464. An empty port, as in "db:", is an error and does not mean the default.
absl::StatusOr<uint16_t> ParsePort(std::string_view digits, std::string_view whole) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops quietly at the first non-digit, so "33x" must be caught by the end check.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 ||
      value > 65535) {
    return AddressError(whole, absl::StrCat("port \"", std::string(digits),
                                            "\" is not a number from 1 to 65535"));
  }
  return static_cast<uint16_t>(value);
}

// host, host:port, [v6], [v6]:port, :port or nothing.
absl::StatusOr<Endpoint> ParseHostPort(std::string_view address, std::string_view whole) {
  std::string_view host = address;
  std::string_view port;
  bool has_port = false;
  if (!address.empty() && address.front() == '[') {
    size_t close = address.find(']');
    if (close == std::string_view::npos) return AddressError(whole, "\"[\" without \"]\"");
    // For "[::1]:3306" the bracket closes at 4, so the host is the 3 characters "::1" and the rest
    // is ":3306".
    host = address.substr(1, close - 1);
    std::string_view rest = address.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return AddressError(whole, "unexpected text after \"]\"");
      port = rest.substr(1);
      has_port = true;
    }
  } else if (size_t colon = address.rfind(':'); colon != std::string_view::npos) {
    // The first and last colon differ when there is more than one. In "::1:3306" nothing tells the
    // port from the address, so brackets are demanded.
    if (address.find(':') != colon) {
      return AddressError(whole, "write an IPv6 host in brackets, as [::1]:3306");
    }
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    has_port = true;
  }
  if (host.find_first_of(" \t()/@") != std::string_view::npos) {
    return AddressError(whole, absl::StrCat("\"", std::string(host), "\" is not a host name"));
  }
  Endpoint endpoint;
  endpoint.kind = Endpoint::Kind::kTcp;
  // "tcp()" and ":3307" both get the default host; only the second replaces the default port,
  // below.
  endpoint.host = host.empty() ? std::string(kDefaultHost) : std::string(host);
  endpoint.port = kDefaultPort;
  if (has_port) {
    absl::StatusOr<uint16_t> parsed = ParsePort(port, whole);
    if (!parsed.ok()) return parsed.status();
    endpoint.port = *parsed;
  }
  return endpoint;
}

}  // namespace

absl::StatusOr<Endpoint> ParseConnectionString(std::string_view text) {
  std::string_view inner;
  if (Unwrap(text, "unix(", inner)) {
    if (inner.empty()) return AddressError(text, "no socket path");
    Endpoint endpoint;
    endpoint.kind = Endpoint::Kind::kUnix;
    endpoint.socket_path = std::string(inner);
    return endpoint;
  }
  if (Unwrap(text, "tcp(", inner)) return ParseHostPort(inner, text);
  if (text.empty()) return absl::InvalidArgumentError("MySQL address is empty");
  // Must follow both unwrap attempts, whose valid forms contain parentheses. Something like
  // "udp(db:1)" thus gets a message listing the accepted forms, not a complaint about the host
  // name.
  if (text.find_first_of("()") != std::string_view::npos) {
    return AddressError(text, "expected tcp(host:port), unix(/path/to/socket) or host:port");
  }
  return ParseHostPort(text, text);
}

}  // namespace db::mysql
