// The bucket walk: how a time series cuts a range into calendar-aligned buckets.
//
// Times are int64 seconds since the epoch; calendar alignment uses the process's local time
// zone (TZ honoured, read on every call). WalkBuckets cuts a range like this:
//
//   while (starttime < stoptime) {
//     int64_t periodStop = normalizeInterval(starttime, stoptime, step);
//     ... the bucket [starttime, periodStop), point time = starttime ...
//     starttime = periodStop;
//   }
//
// A request's range is walked once, where the step is checked, and the series operations take
// the walk (Buckets) rather than walking again.
//
// REQUIRES for a meaningful walk: IsWalkableStep(step). A series refuses any other step (or
// replaces it) before walking; normalizeInterval does not hang on one either way (see there).
//
// How `step` aligns a bucket start, the rows applying cumulatively from the top:
//   >= 60        seconds set to 0
//   >= 3600      minutes set to 0
//   >= 86400     hours set to 0 (local midnight)
//   >= 604800    back to the Monday of its week
//   >= 2592000   the first day of the nearest month (day > 15 rounds forward)
//   >= 31536000  1 January of the nearest year (July or later rounds forward)
// and where the bucket ends:
//   < 2592000                start + step elapsed seconds
//   2592000 ... 31536000     start + step / 2592000 calendar months, time of day kept
//   > 31536000               start + step / 31536000 calendar years
//
// Pure apart from reading the time zone; safe from any thread (localtime_r and mktime only).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace dao {

// True when a walk with `step` advances: a bucket is at least one second wide.
constexpr bool IsWalkableStep(int64_t step) { return step >= 1; }

// The aligned start of the bucket that `start` falls in, per the table above. Month and year
// rounding can move it past `start`; the other alignments only move it back. A time the
// calendar cannot represent is returned unchanged.
int64_t getIntervalStart(int64_t start, int64_t step);

// The end of the bucket that begins at the aligned start `end`, per the table above. An end
// beyond the representable range is INT64_MAX.
int64_t getIntervalFinish(int64_t end, int64_t step);

// Moves `starttime` to the start of its bucket when that lies later, and returns the end of
// the current bucket cut at `stoptime`. The first bucket of a walk is thus cut at the requested
// start, the following ones lie on the grid, and the last is cut at `stoptime`.
//
// Two guards keep every walk finite; neither applies on an ordinary calendar:
//  - a step that is not walkable makes the rest of the range one bucket (returns `stoptime`);
//  - where a daylight-saving change makes the grid end no later than `starttime` (a day of 25
//    hours with a step of whole days, say), the bucket ends at the next aligned start after
//    `starttime` instead, so the walk is back on the grid after it.
int64_t normalizeInterval(int64_t& starttime, int64_t stoptime, int64_t step);

// One bucket of a walk: [start, stop), start as normalizeInterval left it.
struct Bucket {
  int64_t start;
  int64_t stop;
  bool operator==(const Bucket&) const = default;
};

// One walk: the range and step it was asked for, and its buckets in order (none when starttime
// is not before stoptime). A series takes its buckets from here and never walks again; it reads
// the range or the step only for what they decide besides the buckets (a look-back from the
// requested start, the records it logs).
struct Buckets {
  int64_t starttime = 0;
  int64_t stoptime = 0;
  int64_t step = 0;
  std::vector<Bucket> list;
};

// Walks [starttime, stoptime) with `step`, stopping once it holds `limit` + 1 buckets: a list
// longer than `limit` means "more than limit", holds only the start of the walk and is no
// series' walk. So a caller that refuses such a range pays no more for it than the limit.
Buckets WalkBuckets(int64_t starttime, int64_t stoptime, int64_t step,
                    int64_t limit = std::numeric_limits<int64_t>::max());

// An arithmetic guess of the interval a time lies in, for a statement that assigns every row
// to its bucket without searching a list per row. Given the points p[0..m-1] (m >= 2) and the
// intervals [p[j-1], p[j]) numbered j = 1..m-1, Guess(x) is within `drift` of the number of
// every interval that holds x. On a regular grid (steps below a day, or days without a clock
// change) the drift is 0: the guess is exact. Calendar months, years and clock changes make it
// 1 or 2.
struct IndexGuess {
  int64_t origin = 0;
  int64_t width = 1;  // >= 1
  int64_t last = 1;   // the highest interval number, m - 1
  int64_t drift = 0;

  // clamp(floor((x - origin) / width) + 1, 1, last). Rounding toward zero instead of down
  // gives the same result, as both only differ where the clamp lifts the guess to 1.
  int64_t Guess(int64_t x) const;
};

// Chooses origin and width so that the drift is smallest. The points need not be sorted: an
// interval whose end is not after its start holds no time and is not considered. Callers keep
// the points far from the int64 limits (differences of two points must not overflow).
// REQUIRES: points.size() >= 2.
IndexGuess FitIndexGuess(const std::vector<int64_t>& points);

}  // namespace dao
