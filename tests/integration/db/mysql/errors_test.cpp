// What a failing statement returns, and what happens to the connection that ran it.
#include <string>

#include "db/mysql/errors.h"
#include "gtest/gtest.h"
#include "mysqlTest.h"
#include "support/testEnv.h"

namespace db::mysql::testing {
namespace {

using MySqlErrors = MySqlTest;

TEST_F(MySqlErrors, ServerErrorTextArrivesUnchangedAndTheConnectionStays) {
  struct Case {
    std::string sql;
    BoundValues values;
    std::string text;
  };
  const Case cases[] = {
      {"select * from nope", {}, "Table '" + database_ + ".nope' doesn't exist"},
      {"selec 1", {},
       "You have an error in your SQL syntax; check the manual that corresponds to your "
       "MariaDB server version for the right syntax to use near 'selec 1' at line 1"},
      // Fails while running, after a successful prepare.
      {"select (select 1 union select ?)", {int64_t{2}}, "Subquery returns more than 1 row"},
  };
  const int64_t before = PooledConnectionId();
  for (const Case& c : cases) {
    absl::StatusOr<std::vector<Row>> rows = pool_->Query(c.sql, c.values);
    ASSERT_FALSE(rows.ok()) << c.sql;
    EXPECT_EQ(rows.status().code(), absl::StatusCode::kUnknown);
    EXPECT_EQ(std::string(rows.status().message()), c.text);
    // Server errors keep the session: the very same connection answers next.
    EXPECT_EQ(PooledConnectionId(), before) << c.sql;
  }
}

// Statements stay prepared on their connection: a repeated text is executed, not prepared
// again; one that failed is prepared afresh, and the same text answers right after.
TEST_F(MySqlErrors, StatementsArePreparedOncePerConnectionAndAfreshAfterAFailure) {
  std::unique_ptr<Connection> connection = OpenSideConnection(database_);
  ASSERT_NE(connection, nullptr);
  auto prepares = [&connection]() -> int64_t {
    absl::StatusOr<std::vector<Row>> rows =
        connection->Query("select variable_value from information_schema.session_status "
                          "where variable_name = 'COM_STMT_PREPARE'",
                          {});
    EXPECT_TRUE(rows.ok()) << rows.status();
    return rows.ok() && !rows->empty() ? (*rows)[0].Int64(0).value_or(-1) : -1;
  };
  const std::string sql = "select (select 1 union select ?)";
  prepares();  // prepares the counting statement itself
  const int64_t start = prepares();
  for (int i = 0; i < 3; ++i) {
    absl::StatusOr<std::vector<Row>> one = connection->Query(sql, {int64_t{1}});
    ASSERT_TRUE(one.ok()) << one.status();
    EXPECT_EQ((*one)[0].Int64(0).value_or(0), 1);
  }
  EXPECT_EQ(prepares(), start + 1);

  // Fails while running: the cached statement is dropped, the connection stays.
  absl::StatusOr<std::vector<Row>> two = connection->Query(sql, {int64_t{2}});
  ASSERT_FALSE(two.ok());
  EXPECT_FALSE(connection->Broken());
  absl::StatusOr<std::vector<Row>> again = connection->Query(sql, {int64_t{1}});
  ASSERT_TRUE(again.ok()) << again.status();
  EXPECT_EQ(prepares(), start + 2);

  // More texts than the cache keeps: the least recently used are closed, so a connection holds
  // a bounded number of statements on the server, and an evicted text is prepared again.
  for (size_t i = 0; i < Connection::kStatementCache; ++i) {
    ASSERT_TRUE(connection->Query("select ? + " + std::to_string(i), {int64_t{1}}).ok());
  }
  const int64_t evicted = prepares();
  ASSERT_TRUE(connection->Query(sql, {int64_t{1}}).ok());
  EXPECT_EQ(prepares(), evicted + 1);
}

TEST_F(MySqlErrors, PlaceholderCountMismatchFailsBeforeSending) {
  const int64_t before = PooledConnectionId();
  absl::StatusOr<std::vector<Row>> too_few = pool_->Query("select ?, ?", {int64_t{1}});
  ASSERT_FALSE(too_few.ok());
  EXPECT_EQ(std::string(too_few.status().message()),
            "statement has 2 placeholders but 1 values were given");
  EXPECT_FALSE(pool_->Query("select 1", {int64_t{1}}).ok());
  EXPECT_EQ(PooledConnectionId(), before);
}

TEST_F(MySqlErrors, KilledPooledConnectionIsReplacedTransparently) {
  const int64_t victim = PooledConnectionId();
  ASSERT_GT(victim, 0);
  ASSERT_EQ(pool_->IdleCount(), 1u);
  // A thread id is a number we read ourselves; KILL takes no placeholder.
  absl::StatusOr<std::vector<Row>> killed =
      side_->Query("KILL CONNECTION " + std::to_string(victim), {});
  ASSERT_TRUE(killed.ok()) << killed.status();

  // The only idle connection is the dead one: the call meets it, and must still succeed.
  const int64_t replacement = PooledConnectionId();
  EXPECT_GT(replacement, 0);
  EXPECT_NE(replacement, victim);
  EXPECT_EQ(PooledConnectionId(), replacement) << "the replacement is kept for reuse";
  EXPECT_EQ(pool_->IdleCount(), 1u);
}

TEST_F(MySqlErrors, KilledConnectionOutsideAPoolIsBrokenAndReportsTheLoss) {
  std::unique_ptr<Connection> victim = OpenSideConnection(database_);
  ASSERT_NE(victim, nullptr);
  absl::StatusOr<std::vector<Row>> id = victim->Query("select connection_id()", {});
  ASSERT_TRUE(id.ok()) << id.status();
  ASSERT_TRUE(side_->Query("KILL CONNECTION " + *(*id)[0].Text(0).value(), {}).ok());

  absl::StatusOr<std::vector<Row>> after = victim->Query("select 1", {});
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.status().code(), absl::StatusCode::kUnknown);
  EXPECT_TRUE(IsConnectionLost(ErrorNumber(after.status()).value_or(0))) << after.status();
  EXPECT_TRUE(victim->Broken());
  EXPECT_TRUE(victim->LostBeforeAnswer());
}

TEST(MySqlConnectErrors, UnreachableServerFailsEveryCall) {
  Settings settings = LocalSettings("");
  settings.connection_string = "tcp(127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) + ")";
  absl::StatusOr<std::shared_ptr<Pool>> pool = Pool::Open(settings);
  ASSERT_TRUE(pool.ok()) << "opening checks settings only: " << pool.status();
  for (int attempt = 0; attempt < 2; ++attempt) {
    absl::Status ping = (*pool)->Ping();
    EXPECT_EQ(ping.code(), absl::StatusCode::kUnknown) << ping;
    EXPECT_NE(std::string(ping.message()).find("Can't connect"), std::string::npos) << ping;
    EXPECT_FALSE((*pool)->Query("select 1", {}).ok());
  }
  EXPECT_EQ((*pool)->IdleCount(), 0u);
}

TEST(MySqlConnectErrors, WrongPasswordIsRefusedWithoutRevealingIt) {
  Settings settings = LocalSettings("");
  settings.user = "zarvel_pw";
  settings.password = "not-the-p&s@w:o/r?d";
  absl::StatusOr<std::shared_ptr<Pool>> pool = Pool::Open(settings);
  ASSERT_TRUE(pool.ok()) << pool.status();
  absl::Status ping = (*pool)->Ping();
  ASSERT_FALSE(ping.ok());
  const std::string text(ping.message());
  EXPECT_EQ(text.rfind("Access denied for user 'zarvel_pw'", 0), 0u) << text;
  EXPECT_EQ(text.find(settings.password), std::string::npos) << text;
}

TEST(MySqlConnectErrors, MalformedAddressIsRejectedAtOpen) {
  Settings settings = LocalSettings("");
  settings.connection_string = "javauser:@tcp(127.0.0.1:3306)/radius";
  absl::StatusOr<std::shared_ptr<Pool>> pool = Pool::Open(settings);
  ASSERT_FALSE(pool.ok());
  EXPECT_EQ(pool.status().code(), absl::StatusCode::kInvalidArgument);
}

}  // namespace
}  // namespace db::mysql::testing
