// The time range and bucket width of RetrieveTimeStatistic. Pure apart from the local time zone
// that the bucket walk reads; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "absl/status/statusor.h"
#include "dao/utils/interval.h"
#include "server/utils.h"

namespace server {

inline constexpr int64_t kDefaultStep = 900;
// More buckets than this would send that many queries for one call (and hold that many points):
// such a range is refused.
inline constexpr int64_t kMaxBuckets = 100000;

struct TimeRange {
  int64_t startDate;
  int64_t stopDate;
};

// The current quarter hour (UTC) of `now`, and 30 days before it.
TimeRange DefaultTimeRange(int64_t now);

// "step" as the request gives it: its text (empty when absent) and its value when the text reads
// as a decimal number. Read once per call: both the width and the check below need it.
struct StepParam {
  std::string text;
  std::optional<int64_t> value;
};
StepParam ReadStepParam(const ParamsMap& params);

// Takes "from" and "to" when both are given (else the range stays) and returns the given step
// (0 when it does not read), or else a width from the span: at most about 120 buckets, a
// multiple of 300 s, at least `defaultStep`.
int64_t getStep(int64_t& startDate, int64_t& stopDate, const ParamsMap& params, const StepParam& given,
                int64_t defaultStep);

// True when two or more of the four filter parameters are present, whatever their values.
bool isMultiSearch(const ParamsMap& params);

// The buckets of the series (dao::WalkBuckets of the range by `step`, walked once here and
// handed to the dao), or INVALID_ARGUMENT, before any query, when a series cannot be walked: a
// given step that is not a decimal number or is not above 0 (refused before walking), or a
// range of more than kMaxBuckets buckets. `step` is the width getStep returned.
absl::StatusOr<dao::Buckets> CheckSeriesStep(const StepParam& given, int64_t startDate, int64_t stopDate,
                                             int64_t step);

}  // namespace server
