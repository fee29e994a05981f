// The ways of reaching the server that the settings allow.
#include <string>

#include "gtest/gtest.h"
#include "mysqlTest.h"
#include "support/testEnv.h"

namespace db::mysql::testing {
namespace {

// One statement on a fresh pool; its single row.
absl::StatusOr<Row> AskOnce(const Settings& settings, const std::string& sql) {
  // Opening checks only the settings, so the ping is the first step that needs a live server; a
  // refused address or login comes back as its status before the query runs.
  absl::StatusOr<std::shared_ptr<Pool>> pool = Pool::Open(settings);
  if (!pool.ok()) return pool.status();
  if (absl::Status ping = (*pool)->Ping(); !ping.ok()) return ping;
  absl::StatusOr<std::optional<Row>> row = (*pool)->QueryRow(sql, {});
  if (!row.ok()) return row.status();
  if (!row->has_value()) return absl::NotFoundError("no row");
  // One star unwraps the status, the other the optional. The row is returned by value because the
  // local pool handle ends with this function.
  return **row;
}

TEST(MySqlConnect, PasswordWithDelimiterCharactersLogsIn) {
  Settings settings = LocalSettings("radius");
  settings.user = "zarvel_pw";
  settings.password = "p&s@w:o/r?d";
  absl::StatusOr<Row> row = AskOnce(settings, "select current_user(), database()");
  ASSERT_TRUE(row.ok()) << row.status();
  // The server answers with user@host, and the host part depends on the account's grant, so only
  // the start is compared: rfind limited to position 0 gives 0 on a match and npos otherwise.
  EXPECT_EQ(row->Text(0)->value_or("").rfind("zarvel_pw@", 0), 0u);
  EXPECT_EQ(*row->Text(1), "radius");
}

TEST(MySqlConnect, LocalhostStillMeansTcpOnTheConfiguredPort) {
  // Left alone, the connector would take "localhost" to mean its default Unix socket.
  Settings settings = LocalSettings("");
  settings.connection_string = "tcp(localhost:" + std::to_string(testsupport::MySqlPort()) + ")";
  absl::StatusOr<Row> row = AskOnce(settings, "select @@port");
  ASSERT_TRUE(row.ok()) << row.status();
  EXPECT_EQ(*row->Int64(0), testsupport::MySqlPort());
}

TEST(MySqlConnect, BareHostPortAndUnixSocketReachTheSameServer) {
  absl::StatusOr<Row> over_tcp = AskOnce(LocalSettings(""), "select @@socket, @@server_id");
  ASSERT_TRUE(over_tcp.ok()) << over_tcp.status();
  // The server names its own socket file, so no path is assumed here; an empty one would turn the
  // address below into "unix()".
  const std::string socket_path = over_tcp->Text(0)->value_or("");
  ASSERT_FALSE(socket_path.empty());

  Settings bare = LocalSettings("");
  bare.connection_string = "127.0.0.1:" + std::to_string(testsupport::MySqlPort());
  absl::StatusOr<Row> over_bare = AskOnce(bare, "select @@port");
  ASSERT_TRUE(over_bare.ok()) << over_bare.status();
  EXPECT_EQ(*over_bare->Int64(0), testsupport::MySqlPort());

  Settings unix_socket = LocalSettings("");
  unix_socket.connection_string = "unix(" + socket_path + ")";
  absl::StatusOr<Row> over_socket = AskOnce(unix_socket, "select @@port, @@socket");
  ASSERT_TRUE(over_socket.ok()) << over_socket.status();
  // @@port is a server variable, readable over a socket too, so it can identify the server that
  // answered.
  EXPECT_EQ(*over_socket->Int64(0), testsupport::MySqlPort());
}

TEST(MySqlConnect, SessionSpeaksUtf8mb4) {
  // The emoji takes four bytes in UTF-8, so its round trip exercises what the three-byte utf8
  // character set could not hold.
  absl::StatusOr<Row> row = AskOnce(
      LocalSettings(""), "select @@character_set_client, @@character_set_results, '😀'");
  ASSERT_TRUE(row.ok()) << row.status();
  EXPECT_EQ(*row->Text(0), "utf8mb4");
  EXPECT_EQ(*row->Text(1), "utf8mb4");
  EXPECT_EQ(*row->Text(2), "😀");
}

}  // namespace
}  // namespace db::mysql::testing
