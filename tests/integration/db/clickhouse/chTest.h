// What the ClickHouse integration tests share: settings for the local server, a database of
// their own created once per test binary and dropped at its end, and a pool to query it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/clickhouse/pool.h"
#include "fixtures/support/clickHouseFixture.h"
#include "support/testEnv.h"

namespace chtest {

inline std::string Address(int port) {
  return "tcp://" + testsupport::DatabaseHost() + ":" + std::to_string(port);
}

inline db::clickhouse::Settings At(std::string connection_string, std::string user = "default",
                                   std::string password = "", std::string database = "") {
  db::clickhouse::Settings s;
  s.connection_string = std::move(connection_string);
  s.user = std::move(user);
  s.password = std::move(password);
  s.database = std::move(database);
  return s;
}

inline db::clickhouse::Settings LocalSettings(std::string options = "") {
  return At(Address(testsupport::ClickHousePort()) + options);
}

inline std::shared_ptr<db::clickhouse::Pool> MustOpen(const db::clickhouse::Settings& settings) {
  absl::StatusOr<std::shared_ptr<db::clickhouse::Pool>> pool = db::clickhouse::Pool::Open(settings);
  EXPECT_TRUE(pool.ok()) << pool.status();
  return pool.ok() ? *pool : nullptr;
}

// The test binary's own database; every test may use it through Pool().
class DatabaseEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    absl::StatusOr<std::unique_ptr<fixtures::ClickHouseFixture>> database =
        fixtures::ClickHouseFixture::Create("ch_client_test", fixtures::Tables::kNone);
    ASSERT_TRUE(database.ok()) << "is ClickHouse running on port " << testsupport::ClickHousePort() << "? "
                               << database.status();
    database_ = *std::move(database);
  }
  void TearDown() override { database_.reset(); }

  static inline DatabaseEnvironment* instance = nullptr;
  const std::string& name() const { return database_->database(); }
  db::clickhouse::Pool& pool() { return database_->pool(); }

 private:
  std::unique_ptr<fixtures::ClickHouseFixture> database_;
};

inline db::clickhouse::Pool& Pool() { return DatabaseEnvironment::instance->pool(); }
inline const std::string& DatabaseName() { return DatabaseEnvironment::instance->name(); }

}  // namespace chtest
