/*
 * Drives the connection pool with fake connections whose state the tests set by hand. A factory
 * numbers each connection as it opens it, so an id tells a reused connection from a new one and
 * the counter tells how many were opened. The tests take handles with Acquire and let them go out
 * of scope, which is when a connection goes back to the idle list or is closed. The later ones use
 * Run, which picks the connection itself and may repeat the call.
 */
#include "db/common/pool.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/capturingSink.h"

namespace db {
namespace {

// The flags are plain fields so that a test can change them through a handle while it holds the
// connection. stale has no accessor: only the idle check that a test installs reads it.
struct FakeConn {
  explicit FakeConn(int id) : id(id) {}
  bool Broken() const { return broken; }
  bool LostBeforeAnswer() const { return lost; }
  int id;
  bool broken = false;
  bool stale = false;
  bool lost = false;
};

// The factory keeps a reference to opened, so the counter must outlive the pool; the tests declare
// it first. Ids start at 1.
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
    // a and b are still held here, so the third Acquire can't reuse either of them and has to open
    // a connection.
    auto c = pool->Acquire();
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    EXPECT_FALSE(a->reused());
    EXPECT_EQ(opened.load(), 3);  // open connections are unbounded
  }
  // Three handles ended with the block, but only two connections stay idle under the default
  // options.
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
    // a is still held, so b is a second connection: one is dropped for being broken, the other
    // because its holder discarded it.
    auto b = pool->Acquire();
    ASSERT_TRUE(b.ok());
    b->Discard();
  }
  EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST(Pool, IdleCheckDropsStaleConnections) {
  std::atomic<int> opened{0};
  Pool<FakeConn>::Options options;
  // True keeps the idle connection, false drops it.
  options.idle_check = [](FakeConn& c) { return !c.stale; };
  auto pool = MakePool(opened, options);
  int firstId = 0;
  {
    auto a = pool->Acquire();
    ASSERT_TRUE(a.ok());
    // Copied out because the connection may be gone once the handle ends.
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
  // Ids held by some thread at this moment; an insert that finds its id already there means two
  // threads have the same connection.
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
        // The id is erased while h still holds the connection. Locals end in reverse order, so the
        // lock goes first and the handle last; giving the connection back earlier could let
        // another thread insert the id before it was erased.
        std::lock_guard lock(mu);
        inUse.erase(id);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(shared.load());
  EXPECT_LE(pool->IdleCount(), 2u);
}

// How a call ends on each connection it is given, in order: ok, failed with the connection lost
// before the server answered, or failed after an answer (a server error, say).
enum class Outcome { kOk, kLost, kFailed };

TEST(Pool, RunRepeatsOnceOnAFreshConnectionOnlyWhenAnIdleOneWasLost) {
  struct Case {
    const char* name;
    bool idle_first;  // the first connection comes from the idle list
    std::vector<Outcome> outcomes;
    bool ok;
    int calls;
    int warnings;
  };
  const Case cases[] = {
      {"ok at once", true, {Outcome::kOk}, true, 1, 0},
      {"idle one lost, fresh one answers", true, {Outcome::kLost, Outcome::kOk}, true, 2, 1},
      {"idle one lost, fresh one lost too: no third try", true, {Outcome::kLost, Outcome::kLost}, false, 2, 1},
      {"idle one answered with an error: no repeat", true, {Outcome::kFailed}, false, 1, 0},
      {"fresh one lost: the server is unreachable, no repeat", false, {Outcome::kLost}, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sink = std::make_shared<testsupport::CapturingSink>();
    logging::SetSinks({sink});
    std::atomic<int> opened{0};
    auto pool = MakePool(opened, {.max_idle = 2, .idle_check = {}, .database = "TestDB"});
    if (c.idle_first) (void)pool->Acquire();  // opened and returned: idle
    std::vector<int> used;
    absl::Status result = pool->Run([&](FakeConn& conn) -> absl::Status {
      used.push_back(conn.id);
      // The first call reads entry 0. A call beyond the listed outcomes makes at() throw, so an
      // unwanted extra try can't go unnoticed.
      const Outcome outcome = c.outcomes.at(used.size() - 1);
      conn.lost = outcome == Outcome::kLost;
      // Both failures mark the connection broken and return the same status, so only
      // LostBeforeAnswer tells them apart.
      conn.broken = outcome != Outcome::kOk;
      return outcome == Outcome::kOk ? absl::OkStatus() : absl::UnavailableError("gone");
    });
    logging::SetSinks({});
    EXPECT_EQ(result.ok(), c.ok);
    EXPECT_EQ(static_cast<int>(used.size()), c.calls);
    if (used.size() == 2) {
      EXPECT_NE(used[0], used[1]);
    }
    // With a count of 0 the expected vector is empty, so this also checks that no warning was
    // written.
    EXPECT_EQ(sink->Messages(logging::Level::kWarning),
              std::vector<std::string>(c.warnings, "TestDB connection was dropped while idle; repeating on a new one"));
    // After a lost idle connection and a good repeat, connection 1 is closed and connection 2
    // stays open, which makes 1.
    EXPECT_EQ(pool->OpenCount(), c.ok ? 1u : 0u);  // the lost and broken ones were closed
  }
}

TEST(Pool, RunReturnsAStatusOrValueAndTheFactoryError) {
  std::atomic<int> opened{0};
  auto pool = MakePool(opened);
  // The callback's return type becomes that of Run, so a value comes back without a variable
  // captured for it.
  absl::StatusOr<int> id = pool->Run([](FakeConn& conn) -> absl::StatusOr<int> { return conn.id; });
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(*id, 1);
  auto refusing = Pool<FakeConn>::Create(
      []() -> absl::StatusOr<std::unique_ptr<FakeConn>> { return absl::UnavailableError("refused"); }, {});
  absl::StatusOr<int> none = refusing->Run([](FakeConn& conn) -> absl::StatusOr<int> { return conn.id; });
  EXPECT_EQ(none.status().message(), "refused");
}

}  // namespace
}  // namespace db
