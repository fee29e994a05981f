// Whether the caller of a gRPC call still waits for its answer, and if not, why: the status a
// call stopped for its caller ends with, in its log record and its count. Pure; safe from any
// thread.
#pragma once

#include <chrono>

#include "absl/status/status.h"

namespace protocol::grpc {

// A caller whose deadline passes cancels the call from its side. The cancel can reach this
// server a moment before the deadline the server took from the time-out the request carried,
// since the request itself took a moment to arrive. A cancel that comes this close to the
// deadline is the deadline's doing; one that comes earlier is the caller's own.
inline constexpr std::chrono::milliseconds kDeadlineCancelSlack{250};

// OK while the caller waits; DEADLINE_EXCEEDED once `deadline` has passed, or when the call was
// cancelled within kDeadlineCancelSlack of it; CANCELLED when it was cancelled earlier (or had
// no deadline: time_point::max()).
absl::Status CallerWaits(std::chrono::system_clock::time_point now, std::chrono::system_clock::time_point deadline,
                         bool cancelled);

}  // namespace protocol::grpc
