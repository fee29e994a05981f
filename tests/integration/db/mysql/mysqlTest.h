// Shared set-up for the tests against the local MariaDB (address from support/testEnv.h):
// every test gets a database of its own (fixtures::MySqlFixture, empty), made before it and
// dropped after it, and a pool on that database. Not thread-safe; one fixture per test.
#pragma once

#include <memory>
#include <string>

#include "db/common/boundValue.h"
#include "db/mysql/connection.h"
#include "db/mysql/pool.h"
#include "db/mysql/settings.h"
#include "fixtures/support/mySqlFixture.h"
#include "gtest/gtest.h"

namespace db::mysql::testing {

// javauser (empty password) at 127.0.0.1 on the test port, in `database` (none when empty).
Settings LocalSettings(const std::string& database);

// A connection of its own, outside any pool: for set-up, and to act on the pool's connections
// from another session.
std::unique_ptr<Connection> OpenSideConnection(const std::string& database);

class MySqlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a statement through the pool and fails the test if it fails.
  void Exec(const std::string& sql, const BoundValues& values = {});
  // Creates radstat in the test database from tests/fixtures/mysql/radstat.sql.
  void CreateRadstat();
  // The id MariaDB gives the session that runs the next pooled statement.
  int64_t PooledConnectionId();

  std::unique_ptr<fixtures::MySqlFixture> fixture_;
  std::string database_;
  std::unique_ptr<Connection> side_;
  std::shared_ptr<Pool> pool_;
};

}  // namespace db::mysql::testing
