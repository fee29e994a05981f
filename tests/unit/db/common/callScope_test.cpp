#include "db/common/callScope.h"

#include <thread>

#include "gtest/gtest.h"

namespace db {
namespace {

// A check the test flips, counting how often the scope asks it.
struct Caller {
  bool waits = true;
  int asked = 0;
  CallScope::Check check() {
    return [this]() -> absl::Status {
      ++asked;
      return waits ? absl::OkStatus() : absl::CancelledError("call cancelled");
    };
  }
};

TEST(CallScope, WithoutScopeEveryQueryIsWanted) { EXPECT_TRUE(StillWanted().ok()); }

TEST(CallScope, CallerLeavingMidCallStopsTheRestForGood) {
  Caller caller;
  {
    CallScope scope(caller.check());
    EXPECT_TRUE(StillWanted().ok());
    EXPECT_TRUE(StillWanted().ok());
    EXPECT_TRUE(scope.Stopped().ok());

    caller.waits = false;
    EXPECT_TRUE(absl::IsCancelled(StillWanted()));
    EXPECT_TRUE(absl::IsCancelled(scope.Stopped()));
    EXPECT_EQ(caller.asked, 3);

    // An answer nobody waited for stays unwanted, even if the check were to change its mind.
    caller.waits = true;
    EXPECT_TRUE(absl::IsCancelled(StillWanted()));
    EXPECT_EQ(caller.asked, 3);
  }
  EXPECT_TRUE(StillWanted().ok());  // the thread's next call starts afresh
}

TEST(CallScope, DetachedScopeAsksOnlyItsOwnCheckAndPutsTheOuterBack) {
  Caller outer;
  Caller shared;
  CallScope outerScope(outer.check());
  outer.waits = false;
  {
    CallScope detached(shared.check(), CallScope::Detached{});
    EXPECT_TRUE(StillWanted().ok());
    EXPECT_EQ(outer.asked, 0);
    shared.waits = false;
    EXPECT_TRUE(absl::IsCancelled(StillWanted()));
    EXPECT_TRUE(outerScope.Stopped().ok());  // the outer caller was never asked
  }
  EXPECT_TRUE(absl::IsCancelled(StillWanted()));  // the outer scope is current again
  EXPECT_EQ(outer.asked, 1);
}

TEST(CallScope, InnerScopeIsWantedOnlyWhileTheOuterIs) {
  Caller outer;
  Caller inner;
  CallScope outerScope(outer.check());
  {
    CallScope innerScope(inner.check());
    EXPECT_TRUE(StillWanted().ok());
    EXPECT_EQ(outer.asked, 1);
    EXPECT_EQ(inner.asked, 1);
    outer.waits = false;
    EXPECT_TRUE(absl::IsCancelled(StillWanted()));
    EXPECT_TRUE(absl::IsCancelled(innerScope.Stopped()));
    EXPECT_EQ(inner.asked, 1);  // the outer answer settles it
  }
  EXPECT_TRUE(absl::IsCancelled(outerScope.Stopped()));
  EXPECT_TRUE(absl::IsCancelled(StillWanted()));
}

TEST(CallScope, InnerStopLeavesTheOuterCallRunning) {
  Caller outer;
  CallScope outerScope(outer.check());
  {
    CallScope innerScope([] { return absl::DeadlineExceededError("call deadline passed"); });
    EXPECT_TRUE(absl::IsDeadlineExceeded(StillWanted()));
  }
  EXPECT_TRUE(StillWanted().ok());
  EXPECT_TRUE(outerScope.Stopped().ok());
  {
    CallScope noCheck(nullptr);  // no condition of its own: only the outer one counts
    EXPECT_TRUE(StillWanted().ok());
    outer.waits = false;
    EXPECT_TRUE(absl::IsCancelled(StillWanted()));
  }
}

TEST(CallScope, ScopeIsSeenOnlyByItsOwnThread) {
  CallScope scope([] { return absl::CancelledError("call cancelled"); });
  ASSERT_TRUE(absl::IsCancelled(StillWanted()));
  absl::Status elsewhere = absl::UnknownError("not run");
  std::thread([&elsewhere] { elsewhere = StillWanted(); }).join();
  EXPECT_TRUE(elsewhere.ok()) << elsewhere;
}

}  // namespace
}  // namespace db
