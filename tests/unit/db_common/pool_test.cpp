/*
 * Checks how Pool lends out connections and which of them it keeps for later. A fake connection
 * gets its id from a counter of opened ones, so a test can tell a reused connection from a new
 * one. Handles give their connection back when they go out of scope, which is why many tests
 * acquire in an inner block and look at the pool after it.
 */
#include "db/common/pool.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace db {
namespace {

struct FakeConn {
  explicit FakeConn(int id) : id(id) {}
  bool Broken() const { return broken; }
  int id;
  // Read by the pool through Broken(), whereas stale matters only to the idle check that one test
  // supplies.
  bool broken = false;
  bool stale = false;
};

// The factory keeps a reference to opened, so the counter has to outlive the pool.
std::shared_ptr<Pool<FakeConn>> MakePool(std::atomic<int>& opened, Pool<FakeConn>::Options options = {}) {
  return Pool<FakeConn>::Create(
      [&opened]() -> absl::StatusOr<std::unique_ptr<FakeConn>> {
        return std::make_unique<FakeConn>(++opened);
      },
      std::move(options));
}

TEST(Pool, ReusesIdleAndKeepsAtMostTwo) {
  std::atomic<int> opened{0};
  auto pool = MakePool(opened);
  {
    auto a = pool->Acquire();
    auto b = pool->Acquire();
    auto c = pool->Acquire();
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    EXPECT_FALSE(a->reused());
    EXPECT_EQ(opened.load(), 3);  // open connections are unbounded
  }
  // Three came back and two were kept.
  EXPECT_EQ(pool->IdleCount(), 2u);
  auto d = pool->Acquire();
  ASSERT_TRUE(d.ok());
  EXPECT_TRUE(d->reused());
  EXPECT_EQ(opened.load(), 3);
}

TEST(Pool, BrokenAndDiscardedConnectionsNeverReturn) {
  std::atomic<int> opened{0};
  auto pool = MakePool(opened);
  {
    auto a = pool->Acquire();
    ASSERT_TRUE(a.ok());
    (*a)->broken = true;
    auto b = pool->Acquire();
    ASSERT_TRUE(b.ok());
    b->Discard();
  }
  EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST(Pool, IdleCheckDropsStaleConnections) {
  std::atomic<int> opened{0};
  Pool<FakeConn>::Options options;
  // False means the idle connection is dropped, and Acquire then opens a new one.
  options.idle_check = [](FakeConn& c) { return !c.stale; };
  auto pool = MakePool(opened, options);
  int firstId = 0;
  {
    auto a = pool->Acquire();
    ASSERT_TRUE(a.ok());
    firstId = (*a)->id;
    (*a)->stale = true;
  }
  auto b = pool->Acquire();
  ASSERT_TRUE(b.ok());
  EXPECT_NE((*b)->id, firstId);
  EXPECT_FALSE(b->reused());
}

TEST(Pool, FactoryErrorIsReturned) {
  auto pool = Pool<FakeConn>::Create(
      []() -> absl::StatusOr<std::unique_ptr<FakeConn>> { return absl::UnavailableError("refused"); },
      {});
  auto h = pool->Acquire();
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.status().message(), "refused");
}

TEST(Pool, ManyThreadsNeverShareAConnection) {
  std::atomic<int> opened{0};
  auto pool = MakePool(opened);
  std::mutex mu;
  std::set<int> inUse;
  std::atomic<bool> shared{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto h = pool->Acquire();
        ASSERT_TRUE(h.ok());
        int id = (*h)->id;
        {
          std::lock_guard lock(mu);
          if (!inUse.insert(id).second) shared = true;
        }
        // The id is erased while the handle is still held. If the handle went back first, another
        // thread could get the same connection and find its id still in the set, a false alarm.
        // The lock is declared after the handle, so it is released before the connection returns
        // to the pool.
        std::lock_guard lock(mu);
        inUse.erase(id);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(shared.load());
  EXPECT_LE(pool->IdleCount(), 2u);
}

}  // namespace
}  // namespace db
