// Many threads sharing one pool.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "mysqlTest.h"

namespace db::mysql::testing {
namespace {

using MySqlConcurrency = MySqlTest;

TEST_F(MySqlConcurrency, ThirtyTwoThreadsShareOnePool) {
  constexpr int kThreads = 32;
  constexpr int kCallsEach = 40;
  std::atomic<int> failures{0};
  std::atomic<int> crossed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string tag = "thread-" + std::to_string(t);
      for (int i = 0; i < kCallsEach; ++i) {
        // A row that comes back with another thread's values would mean two calls shared
        // a connection.
        absl::StatusOr<std::optional<Row>> row =
            pool_->QueryRow("select ?, ?, connection_id()", {tag, int64_t{i}});
        if (!row.ok() || !row->has_value()) {
          ++failures;
          continue;
        }
        if ((*row)->Text(0)->value_or("") != tag || *(*row)->Int64(1) != i) ++crossed;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(crossed.load(), 0);
  EXPECT_LE(pool_->IdleCount(), 2u);
  EXPECT_GE(pool_->IdleCount(), 1u);
}

}  // namespace
}  // namespace db::mysql::testing
