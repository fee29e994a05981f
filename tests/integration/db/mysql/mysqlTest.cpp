/*
 * Gives each test a side session outside the pool, then a fresh database with a pool on it, and
 * takes the database away afterwards. The helpers run their statements through that pool, so they
 * work only once set-up has succeeded. Helpers that return a value record a failure and hand back
 * null or -1, which the caller has to check.
 */
#include "mysqlTest.h"

#include <fstream>
#include <sstream>

#include "fixtures/support/mySqlFixture.h"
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
  // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function; the
  // failure is recorded and the caller gets null.
  EXPECT_TRUE(endpoint.ok()) << endpoint.status();
  if (!endpoint.ok()) return nullptr;
  absl::StatusOr<std::unique_ptr<Connection>> connection = Connection::Open(*endpoint, settings);
  EXPECT_TRUE(connection.ok()) << "is MariaDB running on port " << testsupport::MySqlPort()
                               << "? " << connection.status();
  return connection.ok() ? std::move(*connection) : nullptr;
}

void MySqlTest::SetUp() {
  side_ = OpenSideConnection("");
  ASSERT_NE(side_, nullptr);
  absl::StatusOr<std::unique_ptr<fixtures::MySqlFixture>> database =
      fixtures::MySqlFixture::Create("zarvel_mysql_test", fixtures::Tables::kNone);
  ASSERT_TRUE(database.ok()) << database.status();
  fixture_ = *std::move(database);
  database_ = fixture_->database();
  pool_ = fixture_->pool();
}

void MySqlTest::TearDown() {
  pool_.reset();
  // GoogleTest calls TearDown even when SetUp stopped at a failed assertion, so the fixture may
  // never have been created.
  if (fixture_ == nullptr) return;
  // Through a pool of its own, which replaces the sessions a test that restarts the server left dead.
  absl::Status dropped = fixture_->Drop();
  EXPECT_TRUE(dropped.ok()) << dropped;
}

void MySqlTest::Exec(const std::string& sql, const BoundValues& values) {
  absl::StatusOr<std::vector<Row>> result = pool_->Query(sql, values);
  // A fatal failure leaves only this helper; the calling test goes on unless it checks for itself.
  ASSERT_TRUE(result.ok()) << sql << ": " << result.status();
}

void MySqlTest::CreateRadstat() {
  std::ifstream in(testsupport::SourceDir() + "/tests/fixtures/mysql/radstat.sql");
  ASSERT_TRUE(in) << "tests/fixtures/mysql/radstat.sql is missing";
  std::stringstream text;
  text << in.rdbuf();
  Exec(text.str());
}

// The query goes through the pool, so two calls give the same id only when both ran in the same
// server session.
int64_t MySqlTest::PooledConnectionId() {
  absl::StatusOr<std::optional<Row>> row = pool_->QueryRow("select connection_id()", {});
  EXPECT_TRUE(row.ok() && row->has_value()) << row.status();
  if (!row.ok() || !row->has_value()) return -1;
  absl::StatusOr<int64_t> id = (*row)->Int64(0);
  EXPECT_TRUE(id.ok()) << id.status();
  return id.ok() ? *id : -1;
}

}  // namespace db::mysql::testing
