// Both pools against the real servers: a query of a call that is no longer wanted is refused
// before it takes or opens a connection, and the pool is as good as before for the next call.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "integration/db/clickhouse/chTest.h"
#include "db/common/callScope.h"
#include "db/common/queryObserver.h"
#include "gtest/gtest.h"
#include "integration/db/mysql/mysqlTest.h"

namespace db {
namespace {

struct CountingObserver : QueryObserver {
  void QueryEnded(std::chrono::steady_clock::duration, const absl::Status&) override { ++ended; }
  std::atomic<int> ended{0};
};

// One new pool, whichever database it serves, with an observer of its own.
struct PoolUnderTest {
  std::string name;
  std::function<absl::Status()> selectOne;
  std::function<size_t()> openCount;
  std::function<size_t()> idleCount;
  std::shared_ptr<CountingObserver> observer = std::make_shared<CountingObserver>();
};

template <class Pool>
PoolUnderTest Wrap(std::string name, std::shared_ptr<Pool> pool) {
  PoolUnderTest wrapped{std::move(name), [pool] { return pool->Query("select 1", {}).status(); },
                        [pool] { return pool->OpenCount(); }, [pool] { return pool->IdleCount(); }};
  pool->SetObserver(wrapped.observer);
  return wrapped;
}

class UnwantedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    std::shared_ptr<clickhouse::Pool> ch = chtest::MustOpen(chtest::LocalSettings());
    ASSERT_NE(ch, nullptr);
    pools_.push_back(Wrap("clickhouse", ch));
    absl::StatusOr<std::shared_ptr<mysql::Pool>> my = mysql::Pool::Open(mysql::testing::LocalSettings(""));
    ASSERT_TRUE(my.ok()) << my.status();
    pools_.push_back(Wrap("mysql", *my));
  }

  std::vector<PoolUnderTest> pools_;
};

TEST_F(UnwantedCalls, NoQueryIsSentAndNoConnectionOpened) {
  for (const PoolUnderTest& pool : pools_) {
    SCOPED_TRACE(pool.name);
    CallScope gone([] { return absl::DeadlineExceededError("call deadline passed"); });
    absl::Status refused = pool.selectOne();
    EXPECT_TRUE(absl::IsDeadlineExceeded(refused)) << refused;
    EXPECT_EQ(pool.openCount(), 0u);
    EXPECT_EQ(pool.observer->ended, 0);  // not a query, so not a failed one either
  }
}

TEST_F(UnwantedCalls, CallerLeavingMidCallStopsTheNextQueryAndSparesTheConnection) {
  for (const PoolUnderTest& pool : pools_) {
    SCOPED_TRACE(pool.name);
    {
      bool waits = true;
      CallScope call([&waits] { return waits ? absl::OkStatus() : absl::CancelledError("call cancelled"); });
      ASSERT_TRUE(pool.selectOne().ok());
      waits = false;
      absl::Status refused = pool.selectOne();
      EXPECT_TRUE(absl::IsCancelled(refused)) << refused;
      EXPECT_EQ(pool.observer->ended, 1);
    }
    // The refused query never touched the connection: the next call gets it back, healthy.
    EXPECT_EQ(pool.idleCount(), 1u);
    EXPECT_TRUE(pool.selectOne().ok());
    EXPECT_EQ(pool.openCount(), 1u);
  }
}

}  // namespace
}  // namespace db
