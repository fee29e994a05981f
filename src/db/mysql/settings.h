// How to reach the MySQL/MariaDB server: the address written as configured, the credentials
// and the database, each kept apart so that no character of a password or name can change how
// the others are read. Plain data; safe to copy and to share between threads once built.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "absl/status/statusor.h"

namespace db::mysql {

struct Settings {
  // tcp(host:port), unix(/path/to/socket) or host:port. In tcp(...) and the bare form an empty
  // host means 127.0.0.1 and a missing port means 3306; an IPv6 host is written in brackets.
  std::string connection_string = "tcp(127.0.0.1:3306)";
  std::string user = "javauser";
  std::string password;  // never logged
  std::string database = "radius";

  // Socket time-outs. Reads wait for whole aggregate queries over large tables, hence the long
  // read time-out; a server that vanishes without closing the socket is noticed after it.
  std::chrono::seconds connect_timeout{30};
  std::chrono::seconds read_timeout{3600};
  std::chrono::seconds write_timeout{300};

  // Idle connections kept for reuse; the number of open connections itself is unbounded and
  // connections have no maximum age.
  size_t max_idle = 2;

  // For tests only, never read from the configuration: the pool answers as for a server
  // without JSON_TABLE and window functions (Pool::SupportsJsonTable), whatever the server is,
  // so the forms built for older servers can be checked on the test server.
  bool assume_no_json_table = false;
};

// Where a connection goes: a TCP host and port, or a Unix socket path.
struct Endpoint {
  enum class Kind { kTcp, kUnix };
  Kind kind = Kind::kTcp;
  std::string host;         // kTcp only
  uint16_t port = 0;        // kTcp only
  std::string socket_path;  // kUnix only

  bool operator==(const Endpoint&) const = default;
};

// Reads Settings::connection_string. The error names what is wrong with the text.
absl::StatusOr<Endpoint> ParseConnectionString(std::string_view text);

}  // namespace db::mysql
