/*
 * Gives a test its own database, created and dropped over a side connection that stays apart from
 * the pool under test. SetUp must create the database before it opens the pool, whose settings
 * name it. Exec, CreateRadstat and PooledConnectionId then work through that pool, and TearDown
 * lets go of it before the drop.
 */
#include "mysqlTest.h"

#include <fstream>
#include <sstream>

#include "support/testEnv.h"

namespace db::mysql::testing {

Settings LocalSettings(const std::string& database) {
  Settings settings;
  settings.connection_string = "tcp(" + testsupport::DatabaseHost() + ":" +
                              std::to_string(testsupport::MySqlPort()) + ")";
  settings.user = "javauser";
  settings.password = "";
  settings.database = database;
  return settings;
}

std::unique_ptr<Connection> OpenSideConnection(const std::string& database) {
  Settings settings = LocalSettings(database);
  absl::StatusOr<Endpoint> endpoint = ParseConnectionString(settings.connection_string);
  EXPECT_TRUE(endpoint.ok()) << endpoint.status();
  if (!endpoint.ok()) return nullptr;
  absl::StatusOr<std::unique_ptr<Connection>> connection = Connection::Open(*endpoint, settings);
  EXPECT_TRUE(connection.ok()) << "is MariaDB running on port " << testsupport::MySqlPort()
                               << "? " << connection.status();
  // A failure is recorded as non-fatal and comes back as nullptr, so the caller has to test the
  // pointer before using it.
  return connection.ok() ? std::move(*connection) : nullptr;
}

void MySqlTest::SetUp() {
  // UniqueName gives letters, digits and "_" only, so the name can stand in the SQL text
  // (a database name cannot be a bound value).
  database_ = testsupport::UniqueName("zarvel_mysql_test");
  side_ = OpenSideConnection("");
  ASSERT_NE(side_, nullptr);
  absl::StatusOr<std::vector<Row>> created =
      side_->Query("CREATE DATABASE " + database_ + " CHARACTER SET utf8mb4", {});
  ASSERT_TRUE(created.ok()) << created.status();
  absl::StatusOr<std::shared_ptr<Pool>> pool = Pool::Open(LocalSettings(database_));
  ASSERT_TRUE(pool.ok()) << pool.status();
  pool_ = *pool;
}

void MySqlTest::TearDown() {
  pool_.reset();
  // GoogleTest runs TearDown even after a fatal failure in SetUp, so the side connection may never
  // have been opened.
  if (side_ == nullptr || database_.empty()) return;
  // IF EXISTS lets the drop succeed when CREATE DATABASE had failed, or when it is sent a second
  // time.
  const std::string drop = "DROP DATABASE IF EXISTS " + database_;
  absl::StatusOr<std::vector<Row>> dropped = side_->Query(drop, {});
  // A test that restarts the server leaves this session dead.
  if (!dropped.ok() && side_->Broken()) {
    side_ = OpenSideConnection("");
    if (side_ != nullptr) dropped = side_->Query(drop, {});
  }
  EXPECT_TRUE(dropped.ok()) << dropped.status();
}

void MySqlTest::Exec(const std::string& sql, const BoundValues& values) {
  absl::StatusOr<std::vector<Row>> result = pool_->Query(sql, values);
  // A failed ASSERT only returns from Exec; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(result.ok()) << sql << ": " << result.status();
}

void MySqlTest::CreateRadstat() {
  std::ifstream in(testsupport::SourceDir() + "/tests/fixtures/mysql/radstat.sql");
  ASSERT_TRUE(in) << "tests/fixtures/mysql/radstat.sql is missing";
  std::stringstream text;
  text << in.rdbuf();
  Exec(text.str());
}

// The server numbers its sessions, so two equal results mean the same connection served both
// queries. Returns -1, with a failure recorded, when no id can be read.
int64_t MySqlTest::PooledConnectionId() {
  absl::StatusOr<std::optional<Row>> row = pool_->QueryRow("select connection_id()", {});
  EXPECT_TRUE(row.ok() && row->has_value()) << row.status();
  if (!row.ok() || !row->has_value()) return -1;
  absl::StatusOr<int64_t> id = (*row)->Int64(0);
  EXPECT_TRUE(id.ok()) << id.status();
  return id.ok() ? *id : -1;
}

}  // namespace db::mysql::testing
