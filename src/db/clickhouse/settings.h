// How to reach a ClickHouse server: the connection text (tcp://host:port, optionally followed
// by client options after "?") and the credentials, which are separate fields so that a
// password may hold any character, "&", "@", ":", "/" and "?" included.
//
// Plain values; parsing is pure apart from the warning record for an unknown option.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"

namespace db::clickhouse {

// How long a host that did not answer is tried only after the other hosts (hostHealth.h): the
// first wait, doubled on every failed retry up to the longest. A few seconds first, so a server
// that restarts is back in use at once; at most a minute, so a host that stays away costs one
// dial time-out a minute rather than one per new connection.
struct HostBackoff {
  std::chrono::milliseconds first{5'000};
  std::chrono::milliseconds longest{60'000};
};

struct Settings {
  std::string connection_string = "tcp://127.0.0.1:9003";
  std::string user;      // empty means "default"
  std::string password;  // never logged
  std::string database;  // empty means the server's default database
  size_t max_idle = 2;   // idle connections kept for reuse; open connections are unbounded
  HostBackoff host_backoff;
};

struct Endpoint {
  std::string host;
  uint16_t port = 0;
};

// What the connection text says.
//
// Options (name=value, separated by "&"):
//   read_timeout, write_timeout, dial_timeout  seconds, decimals allowed, greater than zero;
//               dial_timeout bounds the TCP connect and, apart, the handshake after it
//   alt_hosts   host:port[,host:port...] tried in order after the main host when it does not answer
//   debug       true/false/1/0: protocol-level debug records
// Unknown options are ignored with a warning record. Credentials do not belong in the text:
// "username", "password" and "database" there are rejected, so they can never be half-parsed.
struct ConnectionOptions {
  std::vector<Endpoint> endpoints;  // the main host first
  std::chrono::milliseconds dial_timeout{10'000};
  std::chrono::milliseconds read_timeout{300'000};
  std::chrono::milliseconds write_timeout{300'000};
  bool debug = false;
};

absl::StatusOr<ConnectionOptions> ParseConnectionString(std::string_view text);

}  // namespace db::clickhouse
