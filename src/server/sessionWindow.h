// The time window of the session listings when a request leaves a bound out. Pure; safe from
// any thread.
#pragma once

#include <cstdint>

namespace server {

// A bound of 0 is absent. Without a start the window is the 30 days before the end (the end
// being `now` when it is absent too); with only a start, the 30 days after it. Both given: kept.
void defaultSessionWindow(int64_t& startTime, int64_t& endTime, int64_t now);

}  // namespace server
