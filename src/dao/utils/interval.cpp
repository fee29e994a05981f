#include "dao/utils/interval.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>

namespace dao {
namespace {

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 604800;
constexpr int64_t kMonth = 2592000;
constexpr int64_t kYear = 31536000;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? kMax : std::numeric_limits<int64_t>::min();
}

std::optional<std::tm> LocalFields(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
  return tm;
}

// mktime in the local zone; nullopt where the fields name no representable time (-1 alone is
// a valid answer: one second before the epoch in UTC).
std::optional<int64_t> LocalSeconds(std::tm tm) {
  errno = 0;
  const std::time_t t = std::mktime(&tm);
  if (t == -1 && errno != 0) return std::nullopt;
  return static_cast<int64_t>(t);
}

// The date moves of the week, month and year alignments, on the calendar date alone.
std::chrono::year_month_day AlignDate(std::chrono::year_month_day date, int64_t step) {
  using namespace std::chrono;
  if (step >= kWeek) {
    const sys_days day{date};
    date = year_month_day{day - (weekday{day} - Monday)};
  }
  if (step >= kMonth) {
    const year_month_day first = date.year() / date.month() / 1;
    date = date.day() > day{15} ? year_month_day{first + months{1}} : first;
  }
  if (step >= kYear) {
    const year_month_day first = date.year() / January / 1;
    date = date.month() > June ? year_month_day{first + years{1}} : first;
  }
  return date;
}

// The first aligned start after `t`, for a bucket that the daylight-saving change squeezed to
// nothing. The fallback of one elapsed step guarantees progress where alignment would not.
int64_t NextAlignedStart(int64_t t, int64_t step) {
  const int64_t later = SaturatingAdd(t, step);
  const int64_t aligned = getIntervalStart(later, step);
  return aligned > t ? aligned : later;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The largest distance between the guess and the number of an interval, over the times of every
// interval that holds any: the guess only grows with the time, so the ends decide.
int64_t DriftOf(const IndexGuess& guess, const std::vector<int64_t>& points) {
  int64_t drift = 0;
  for (size_t j = 1; j < points.size(); ++j) {
    if (points[j] <= points[j - 1]) continue;
    const int64_t number = static_cast<int64_t>(j);
    drift = std::max({drift, std::abs(number - guess.Guess(points[j - 1])),
                      std::abs(number - guess.Guess(points[j] - 1))});
  }
  return drift;
}

// The width most intervals have: the step of a regular grid, whatever its cut first and last
// buckets are.
int64_t CommonWidth(const std::vector<int64_t>& points, const std::vector<int64_t>& numbers) {
  std::map<int64_t, int64_t> counts;
  for (int64_t n : numbers) ++counts[points[n] - points[n - 1]];
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

}  // namespace

int64_t IndexGuess::Guess(int64_t x) const { return std::clamp(FloorDiv(x - origin, width) + 1, int64_t{1}, last); }

IndexGuess FitIndexGuess(const std::vector<int64_t>& points) {
  IndexGuess best{.origin = points.front(), .width = 1, .last = std::max<int64_t>(1, points.size() - 1), .drift = 0};
  std::vector<int64_t> numbers;  // of the intervals that hold a time
  for (size_t j = 1; j < points.size(); ++j) {
    if (points[j] > points[j - 1]) numbers.push_back(static_cast<int64_t>(j));
  }
  if (numbers.empty()) return best;

  // Widths: the common one, and for calendar months and years, whose lengths differ, the mean
  // distance between interval starts after the first (often cut) interval.
  std::vector<int64_t> widths = {CommonWidth(points, numbers)};
  if (numbers.size() > 2) {
    const int64_t from = numbers[1], to = numbers.back();
    const int64_t span = points[to - 1] - points[from - 1], count = to - from;
    if (span > 0) widths.push_back((span + count / 2) / count);
  }
  best.drift = std::numeric_limits<int64_t>::max();
  for (int64_t width : widths) {
    // Origins that put the start of the first or the second interval on the grid.
    for (size_t r = 0; r < std::min<size_t>(2, numbers.size()); ++r) {
      IndexGuess guess = best;
      guess.width = std::max<int64_t>(1, width);
      guess.origin = points[numbers[r] - 1] - (numbers[r] - 1) * guess.width;
      guess.drift = DriftOf(guess, points);
      if (guess.drift < best.drift) best = guess;
    }
  }
  return best;
}

int64_t getIntervalStart(int64_t start, int64_t step) {
  std::optional<std::tm> tm = LocalFields(start);
  if (!tm) return start;
  if (step >= kMinute) tm->tm_sec = 0;
  if (step >= kHour) tm->tm_min = 0;
  if (step >= kDay) {
    tm->tm_hour = 0;
    using namespace std::chrono;
    const year_month_day date = AlignDate(
        year{tm->tm_year + 1900} / month{static_cast<unsigned>(tm->tm_mon + 1)} /
            day{static_cast<unsigned>(tm->tm_mday)},
        step);
    tm->tm_year = static_cast<int>(date.year()) - 1900;
    tm->tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    tm->tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    // Midnight of this or another date may lie on the other side of a daylight-saving change.
    tm->tm_isdst = -1;
  }
  // Below a day the flag from localtime_r stays: the truncated time lies in the same hour, so it
  // tells which of a repeated hour (clocks turned back) is meant. Letting mktime guess could
  // pick the other one and skip or repeat an hour of the walk.
  return LocalSeconds(*tm).value_or(start);
}

int64_t getIntervalFinish(int64_t end, int64_t step) {
  if (step < kMonth) return SaturatingAdd(end, step);
  std::optional<std::tm> tm = LocalFields(end);
  if (!tm) return kMax;
  if (step <= kYear) {
    tm->tm_mon += static_cast<int>(step / kMonth);  // at most 12 here
  } else {
    const int64_t years = step / kYear;
    if (years > std::numeric_limits<int>::max() - tm->tm_year) return kMax;
    tm->tm_year += static_cast<int>(years);
  }
  tm->tm_isdst = -1;
  return LocalSeconds(*tm).value_or(kMax);
}

int64_t normalizeInterval(int64_t& starttime, int64_t stoptime, int64_t step) {
  if (!IsWalkableStep(step)) return stoptime;
  const int64_t start = getIntervalStart(starttime, step);
  int64_t finish = getIntervalFinish(start, step);
  starttime = std::max(starttime, start);
  if (finish <= starttime) finish = NextAlignedStart(starttime, step);
  return std::min(finish, stoptime);
}

Buckets WalkBuckets(int64_t starttime, int64_t stoptime, int64_t step, int64_t limit) {
  Buckets walk{.starttime = starttime, .stoptime = stoptime, .step = step, .list = {}};
  while (starttime < stoptime && static_cast<int64_t>(walk.list.size()) <= limit) {
    const int64_t periodStop = normalizeInterval(starttime, stoptime, step);
    walk.list.push_back({starttime, periodStop});
    starttime = periodStop;
  }
  return walk;
}

}  // namespace dao
