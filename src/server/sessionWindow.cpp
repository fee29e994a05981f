/*
 * Derives a missing bound from the other one; the end is settled first because the start is
 * computed from it.
 */
#include "server/sessionWindow.h"

namespace server {
namespace {

constexpr int64_t kThirtyDays = 30 * 24 * 3600;

}  // namespace

void defaultSessionWindow(int64_t& startTime, int64_t& endTime, int64_t now) {
  if (startTime == 0) {
    if (endTime == 0) endTime = now;
    startTime = endTime - kThirtyDays;
  }
  if (endTime == 0) endTime = startTime + kThirtyDays;
}

}  // namespace server
