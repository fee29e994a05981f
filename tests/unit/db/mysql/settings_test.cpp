/*
 * Checks how the text of a server address becomes an Endpoint, either a TCP host and port or the
 * path of a Unix socket. One table lists accepted texts with the endpoint each must give, the
 * other lists texts that must fail as invalid arguments.
 */
#include "db/mysql/settings.h"

#include <string>

#include "gtest/gtest.h"

namespace db::mysql {
namespace {

// The port is a uint16_t, so 65535, the highest one accepted below, just fits.
Endpoint Tcp(std::string host, uint16_t port) {
  Endpoint e;
  e.kind = Endpoint::Kind::kTcp;
  e.host = std::move(host);
  e.port = port;
  return e;
}

Endpoint Unix(std::string path) {
  Endpoint e;
  e.kind = Endpoint::Kind::kUnix;
  e.socket_path = std::move(path);
  return e;
}

TEST(ParseConnectionString, ReadsEveryWrittenForm) {
  struct Case {
    std::string text;
    Endpoint want;
  };
  const Case cases[] = {
      {Settings{}.connection_string, Tcp("127.0.0.1", 3306)},
      {"tcp(db.example.net:3307)", Tcp("db.example.net", 3307)},
      {"tcp(localhost:23306)", Tcp("localhost", 23306)},
      {"tcp(10.0.0.5)", Tcp("10.0.0.5", 3306)},
      {"tcp(:3310)", Tcp("127.0.0.1", 3310)},
      {"tcp()", Tcp("127.0.0.1", 3306)},
      {"tcp([::1]:3307)", Tcp("::1", 3307)},
      {"tcp([fe80::1])", Tcp("fe80::1", 3306)},
      {"db.example.net:65535", Tcp("db.example.net", 65535)},
      {"db.example.net", Tcp("db.example.net", 3306)},
      {"[::1]:1", Tcp("::1", 1)},
      {"unix(/var/run/mysqld/mysqld.sock)", Unix("/var/run/mysqld/mysqld.sock")},
      // A socket path is taken whole: its characters mean nothing to the parser.
      {"unix(/tmp/a b:(c)/s.sock)", Unix("/tmp/a b:(c)/s.sock")},
  };
  for (const Case& c : cases) {
    absl::StatusOr<Endpoint> got = ParseConnectionString(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.status();
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

// Ports run from 1 to 65535 in digits only, which rules out 0, 65536 and "+3306".
TEST(ParseConnectionString, RejectsMalformedAddresses) {
  const std::string cases[] = {
      "",
      "tcp(host:0)",
      "tcp(host:65536)",
      "tcp(host:33x)",
      "tcp(host:+3306)",
      "tcp(host:)",
      "tcp(host:3306",
      "tcp(::1:3306)",  // IPv6 without brackets cannot be told from host:port
      "tcp([::1)",
      "tcp([::1]x3306)",
      "unix()",
      "udp(host:3306)",
      "javauser:@tcp(127.0.0.1:3306)/radius",  // a whole DSN is not an address
      "host:-1",
      "ho st:3306",
  };
  for (const std::string& text : cases) {
    absl::StatusOr<Endpoint> got = ParseConnectionString(text);
    EXPECT_FALSE(got.ok()) << "accepted \"" << text << "\"";
    // EXPECT_FALSE doesn't end the loop, so the code is checked only when there is an error.
    if (!got.ok()) {
      EXPECT_EQ(got.status().code(), absl::StatusCode::kInvalidArgument) << text;
    }
  }
}

}  // namespace
}  // namespace db::mysql
