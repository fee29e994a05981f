/*
 * Turns environment variables into ports and combines them into the address a daemon under test
 * gets, and hands out free ports and unique names. Whether a shard port is set decides the form of
 * that address.
 */
#include "support/testEnv.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "absl/strings/numbers.h"
#include "absl/strings/str_cat.h"

namespace testsupport {
namespace {

// Unset text and text that is not a whole int, such as "90x", give the fallback; a parsed number
// is returned without a range check.
int PortFromEnv(const char* name, int fallback) {
  const char* v = std::getenv(name);
  int port = 0;
  if (v == nullptr || !absl::SimpleAtoi(v, &port)) return fallback;
  return port;
}

}  // namespace

int ClickHousePort() { return PortFromEnv("ZARVEL_TEST_CH_PORT", 9003); }
std::optional<int> ClickHouseShardPort() {
  const int port = PortFromEnv("ZARVEL_TEST_CH_SHARD_PORT", 0);
  // The fallback 0 stands for "not set", so zero and negative values also mean no second shard.
  if (port <= 0) return std::nullopt;
  return port;
}

std::string DaemonClickHouseUrl() {
  if (!ClickHouseShardPort()) return absl::StrCat("tcp://127.0.0.1:", ClickHousePort());
  // Nothing listens on the free port, so the first address refuses and the client has to go on to
  // alt_hosts.
  return absl::StrCat("tcp://127.0.0.1:", FreeLoopbackPort(), "?alt_hosts=127.0.0.1:", ClickHousePort());
}

int MySqlPort() { return PortFromEnv("ZARVEL_TEST_MYSQL_PORT", 3306); }
std::string DatabaseHost() { return "127.0.0.1"; }
std::string SourceDir() { return ZARVEL_SOURCE_DIR; }

int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one; getsockname then reads back which.
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

std::string UniqueName(const std::string& prefix) {
  std::random_device rd;
  // With pid 4711 and a draw of 5000042, prefix "t" gives "t_4711_42".
  return absl::StrCat(prefix, "_", ::getpid(), "_", rd() % 1000000);
}

}  // namespace testsupport
