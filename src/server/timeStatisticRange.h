// The time range and bucket width of RetrieveTimeStatistic. Pure apart from the local time zone
// that the bucket walk reads; safe from any thread.
#pragma once

#include <cstdint>

#include "absl/status/status.h"
#include "server/utils.h"

namespace server {

inline constexpr int64_t kDefaultStep = 900;
// More buckets than this would send that many queries for one call: such a range is refused.
inline constexpr int64_t kMaxBuckets = 100000;

struct TimeRange {
  int64_t startDate;
  int64_t stopDate;
};

// The current quarter hour (UTC) of `now`, and 30 days before it.
TimeRange DefaultTimeRange(int64_t now);

// Takes "from" and "to" when both are given (else the range stays) and returns "step" as read,
// or else a width from the span: at most about 120 buckets, a multiple of 300 s, at least
// `defaultStep`.
int64_t getStep(int64_t& startDate, int64_t& stopDate, const ParamsMap& params, int64_t defaultStep);

// True when two or more of the four filter parameters are present, whatever their values.
bool isMultiSearch(const ParamsMap& params);

// INVALID_ARGUMENT, before any query, when a series cannot be walked: a "step" that is not a
// decimal number or is not above 0, or a range of more than kMaxBuckets buckets.
absl::Status CheckSeriesStep(const ParamsMap& params, int64_t startDate, int64_t stopDate, int64_t step);

}  // namespace server
