// Where the time range of each method's request ends, so that an answer that may still change
// (today's counters, a window that reaches now or the future) is told apart from one over time
// already past. One table for every method of Statistics; the ranges are settled exactly as the
// methods settle them (absent bounds, default windows). Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "google/protobuf/message.h"

namespace protocol::grpc {

// The end of the range the request covers, in seconds since the epoch, at time `now`; nullopt
// when the range follows the clock: today's counters, a window defaulted from now, a window
// without an end.
using RangeEndOf = std::function<std::optional<int64_t>(const google::protobuf::Message& request, int64_t now)>;

// Every method of Statistics by its name.
const std::map<std::string, RangeEndOf, std::less<>>& RequestRangeEnds();

// True when the answer to `request` of `method` may still change: its range follows the clock
// or ends after `now`. A method missing from the table counts as live.
bool IsLiveRequest(std::string_view method, const google::protobuf::Message& request, int64_t now);

}  // namespace protocol::grpc
