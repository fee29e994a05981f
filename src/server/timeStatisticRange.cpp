#include "server/timeStatisticRange.h"

#include <limits>

#include "absl/strings/str_cat.h"
#include "dao/utils/interval.h"
#include "server/decimalParam.h"

namespace server {
namespace {

constexpr int64_t kQuarterHour = 900;
constexpr int64_t kThirtyDays = 2592000;
constexpr int64_t kTargetBuckets = 120;

// The smallest multiple of `unit` not below `value` (unit > 0), for spans that may be negative.
__int128 RoundUp(__int128 value, int64_t unit) {
  __int128 rest = value % unit;
  // The remainder takes the sign of the value in C++: -100 with unit 3600 leaves -100, corrected
  // to 3500, and the result is 0.
  if (rest < 0) rest += unit;
  return rest == 0 ? value : value + (unit - rest);
}

}  // namespace

TimeRange DefaultTimeRange(int64_t now) {
  // Quarter hours of UTC are whole multiples of 900 s since the epoch.
  int64_t rest = now % kQuarterHour;
  if (rest < 0) rest += kQuarterHour;
  const int64_t stop = now - rest;
  return {stop - kThirtyDays, stop};
}

StepParam ReadStepParam(const ParamsMap& params) {
  StepParam given{ParamOf(params, "step"), std::nullopt};
  given.value = ReadDecimal(given.text);
  return given;
}

int64_t getStep(int64_t& startDate, int64_t& stopDate, const ParamsMap& params, const StepParam& given,
                int64_t defaultStep) {
  const std::string from = ParamOf(params, "from");
  const std::string to = ParamOf(params, "to");
  if (!from.empty() && !to.empty()) {
    startDate = DecimalOrZero(from);
    stopDate = DecimalOrZero(to);
  }
  if (!given.text.empty()) return given.value.value_or(0);
  // 128 bits: a span between two extreme times does not fit in 64.
  const __int128 span = static_cast<__int128>(stopDate) - startDate;
  const __int128 computed = RoundUp(RoundUp(span, 3600) / kTargetBuckets, 300);
  if (computed < defaultStep) return defaultStep;
  return computed > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max()
                                                        : static_cast<int64_t>(computed);
}

bool isMultiSearch(const ParamsMap& params) {
  int present = 0;
  for (const char* name : {"filter_user", "filter_ssid", "filter_nas_ip", "filter_ap_domain"}) {
    if (params.contains(name) && ++present >= 2) return true;
  }
  return false;
}

absl::StatusOr<dao::Buckets> CheckSeriesStep(const StepParam& given, int64_t startDate, int64_t stopDate,
                                             int64_t step) {
  if (!given.text.empty() && (!given.value.has_value() || step <= 0)) {
    return absl::InvalidArgumentError(absl::StrCat("parameter \"step\" must be a whole number of seconds above 0, not \"",
                                                   given.text, "\""));
  }
  dao::Buckets buckets = dao::WalkBuckets(startDate, stopDate, step, kMaxBuckets);
  if (static_cast<int64_t>(buckets.list.size()) > kMaxBuckets) {
    return absl::InvalidArgumentError(absl::StrCat("parameter \"step\" = ", step, " cuts the range from ", startDate,
                                                   " to ", stopDate, " into more than ", kMaxBuckets,
                                                   " buckets"));
  }
  return buckets;
}

}  // namespace server
