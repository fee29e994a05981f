// Where the tests find what scripts/test started: the local servers' ports and the daemon
// binary. Every value comes from the environment with the development defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// ZARVEL_TEST_CH_PORT (ClickHouse native port, default 9003).
int ClickHousePort();
// ZARVEL_TEST_CH_SHARD_PORT: when set, the tests' radacct is a Distributed table over two shards,
// the server on ClickHousePort() and this one (cluster "zarvel_shards" of scripts/dev-databases).
std::optional<int> ClickHouseShardPort();
// The ClickHouse connection text a daemon under test is given: the server of the tests, and
// with two shards, that server as the alternative host behind a first address that refuses.
std::string DaemonClickHouseUrl();
// ZARVEL_TEST_MYSQL_PORT (MariaDB port, default 3306).
int MySqlPort();
// The host both servers listen on: 127.0.0.1.
std::string DatabaseHost();
// The marno-zarvel binary built with the tests (defined with DaemonProcess).
std::string DaemonPath();
// The checkout's root folder (for fixtures).
std::string SourceDir();
// A TCP port on 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort();
// A name unique to this test process, usable as a database name: prefix_<pid>_<random>.
std::string UniqueName(const std::string& prefix);

}  // namespace testsupport
