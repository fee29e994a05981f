/*
 * Checks the deadline before the cancel flag, so a call both late and cancelled reports the
 * deadline.
 */
#include "protocol/grpc/callerWaits.h"

namespace protocol::grpc {

absl::Status CallerWaits(std::chrono::system_clock::time_point now, std::chrono::system_clock::time_point deadline,
                         bool cancelled) {
  if (now >= deadline) return absl::DeadlineExceededError("call deadline passed");
  if (!cancelled) return absl::OkStatus();
  // The bound is inclusive: a cancel 250 ms ahead gives DEADLINE_EXCEEDED, 251 ms CANCELLED.
  if (deadline - now <= kDeadlineCancelSlack) return absl::DeadlineExceededError("call deadline passed");
  return absl::CancelledError("call cancelled");
}

}  // namespace protocol::grpc
