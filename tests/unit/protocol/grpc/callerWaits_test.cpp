// Why a call stopped for its caller: the deadline, also when the caller's cancel for it arrives
// just before this server's deadline, or the caller's own cancel.
#include "protocol/grpc/callerWaits.h"

#include "gtest/gtest.h"

namespace protocol::grpc {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::system_clock;

TEST(CallerWaits, TheDeadlineWinsOverACancelThatComesWithIt) {
  // One reading of the clock serves every case, so the edges are exact and do not depend on how
  // fast the test runs.
  const Clock::time_point now = Clock::now();
  // The largest time point stands for a call without a deadline.
  const Clock::time_point none = Clock::time_point::max();
  struct Case {
    const char* name;
    Clock::time_point deadline;
    bool cancelled;
    absl::StatusCode code;
  };
  // The slack matters only together with a cancel: a deadline 10 ms ahead without one is still
  // kOk. With a cancel, a deadline exactly kDeadlineCancelSlack away counts as passed, and one
  // millisecond more makes it the caller's own cancel. The 20 ms case also requires the slack to
  // be at least that long.
  const Case cases[] = {
      {"waiting, no deadline", none, false, absl::StatusCode::kOk},
      {"waiting, deadline ahead", now + milliseconds(10), false, absl::StatusCode::kOk},
      {"deadline passed", now - milliseconds(1), false, absl::StatusCode::kDeadlineExceeded},
      {"deadline now", now, false, absl::StatusCode::kDeadlineExceeded},
      {"deadline passed and cancelled", now - milliseconds(1), true, absl::StatusCode::kDeadlineExceeded},
      {"cancelled just before the deadline", now + milliseconds(20), true, absl::StatusCode::kDeadlineExceeded},
      {"cancelled at the edge of the slack", now + kDeadlineCancelSlack, true, absl::StatusCode::kDeadlineExceeded},
      {"cancelled before the slack", now + kDeadlineCancelSlack + milliseconds(1), true,
       absl::StatusCode::kCancelled},
      {"cancelled long before the deadline", now + std::chrono::seconds(30), true, absl::StatusCode::kCancelled},
      {"cancelled, no deadline", none, true, absl::StatusCode::kCancelled},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallerWaits(now, c.deadline, c.cancelled).code(), c.code) << c.name;
  }
  // The code and the message must agree, so with both reasons present the text names the deadline
  // too.
  EXPECT_EQ(CallerWaits(now, now, true).message(), "call deadline passed");
  EXPECT_EQ(CallerWaits(now, none, true).message(), "call cancelled");
}

}  // namespace
}  // namespace protocol::grpc
