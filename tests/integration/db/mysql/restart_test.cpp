// The server restarts under a pool in use. Runs alone (RUN_SERIAL): every other test talking
// to the same MariaDB would see the restart too. Restarts through scripts/dev-databases with
// this process's DEV_DB_DIR, so it needs the MariaDB that script started on the test port.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "mysqlTest.h"
#include "support/testEnv.h"

namespace db::mysql::testing {
namespace {

constexpr char kRestartHint[] =
    "scripts/dev-databases restart-mysql failed: is DEV_DB_DIR the folder of the MariaDB on port ";

// Runs `scripts/dev-databases restart-mysql` for the test port; true when it succeeded.
bool RestartMariaDb() {
  const std::string script = testsupport::SourceDir() + "/scripts/dev-databases";
  const std::string port = std::to_string(testsupport::MySqlPort());
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setenv("ZARVEL_MYSQL_PORT", port.c_str(), 1);
    ::execl(script.c_str(), script.c_str(), "restart-mysql", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class MySqlRestart : public MySqlTest {
 protected:
  // Runs `calls_each` statements from each of `threads` threads; the number that failed.
  int RunFromThreads(int threads, int calls_each) {
    std::atomic<int> failures{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
      running.emplace_back([&, t] {
        for (int i = 0; i < calls_each; ++i) {
          absl::StatusOr<std::optional<Row>> row = pool_->QueryRow("select ?", {int64_t{t}});
          if (!row.ok() || !row->has_value() || *(*row)->Int64(0) != t) ++failures;
        }
      });
    }
    for (std::thread& thread : running) thread.join();
    return failures.load();
  }
};

TEST_F(MySqlRestart, IdleConnectionsKilledByARestartAreReplaced) {
  ASSERT_EQ(RunFromThreads(8, 20), 0);
  ASSERT_GE(pool_->IdleCount(), 1u);
  ASSERT_TRUE(RestartMariaDb()) << kRestartHint << testsupport::MySqlPort();
  // Every idle connection is now dead yet looks fine; each call meeting one must still succeed.
  EXPECT_EQ(RunFromThreads(8, 20), 0);
  EXPECT_TRUE(pool_->Ping().ok());
}

TEST_F(MySqlRestart, CallsWhileTheServerIsDownFailCleanly) {
  ASSERT_EQ(RunFromThreads(4, 10), 0);
  // A caller keeps using the pool while the server goes down and comes back: its calls may
  // fail meanwhile, but only with a database error, and the process stays up.
  std::atomic<bool> restarting{true};
  std::atomic<int> odd_failures{0};
  std::thread caller([&] {
    while (restarting) {
      absl::StatusOr<std::vector<Row>> rows = pool_->Query("select 1", {});
      if (!rows.ok() &&
          (rows.status().code() != absl::StatusCode::kUnknown || rows.status().message().empty())) {
        ++odd_failures;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // spare the shared CPUs
    }
  });
  const bool restarted = RestartMariaDb();
  restarting = false;
  caller.join();
  ASSERT_TRUE(restarted) << kRestartHint << testsupport::MySqlPort();
  EXPECT_EQ(odd_failures.load(), 0);
  EXPECT_EQ(RunFromThreads(4, 10), 0);
}

}  // namespace
}  // namespace db::mysql::testing
