/*
 * Checks how a time range is cut into buckets: a start is aligned to a grid, a bucket end is found
 * from it, and the two are repeated until the range is used up. Expected times are written as
 * wall-clock fields and turned into epoch seconds by At, which depends on the process zone, or by
 * Utc, which does not, so TZ has to be set through ScopedTz before At is called. Walk repeats
 * normalizeInterval by hand; its buckets are compared with literal lists and, in the last test,
 * with what WalkBuckets returns.
 */
#include "dao/utils/interval.h"

#include <ctime>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace dao {
namespace {

// The zone scope of the MySQL tests serves here too; TZ is process-wide either way.
using ScopedTz = testsupport::ZoneScope;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 604800;
// Thirty days of seconds; kYear is 365 days. As steps they act as thresholds for calendar
// alignment: kMonth - 1 still aligns to a Monday, kMonth to the first of a month.
constexpr int64_t kMonth = 2592000;
constexpr int64_t kYear = 31536000;

// A wall-clock time in the current zone; never one of a repeated hour (those use Utc).
struct Wall {
  int y, mo, d, h = 0, mi = 0, s = 0;
};

// std::tm counts years from 1900 and months from 0, so 2021-03 becomes tm_year 121 and tm_mon 2.
// tm_isdst stays 0 here.
std::tm Fields(Wall w) {
  std::tm tm{};
  tm.tm_year = w.y - 1900;
  tm.tm_mon = w.mo - 1;
  tm.tm_mday = w.d;
  tm.tm_hour = w.h;
  tm.tm_min = w.mi;
  tm.tm_sec = w.s;
  return tm;
}

int64_t At(Wall w) {
  std::tm tm = Fields(w);
  // With -1, mktime works out for itself whether summer time applies. The 0 left by Fields would
  // read a summer wall time as standard time and come out an hour off.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// Can name both passes of a repeated hour: on 2024-10-27 in Berlin, 00:30 and 01:30 UTC both read
// 02:30 on the clock.
int64_t Utc(Wall w) {
  std::tm tm = Fields(w);
  return static_cast<int64_t>(timegm(&tm));
}

std::string Show(int64_t t) {
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  char buf[64];
  // A time whose year does not fit std::tm, such as kMax, is shown as the bare number. %Z keeps
  // the two passes of a repeated hour apart in the text, as CEST and CET.
  if (localtime_r(&tt, &tm) == nullptr || std::strftime(buf, sizeof buf, "%F %T %Z", &tm) == 0) {
    return std::to_string(t);
  }
  return buf;
}

// Inside this namespace a plain Bucket means this type. The one WalkBuckets returns, with start
// and stop members, has to be written dao::Bucket.
struct Bucket {
  int64_t from, to;
  bool operator==(const Bucket&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Bucket; otherwise a failure would not show readable times.
void PrintTo(const Bucket& b, std::ostream* os) { *os << Show(b.from) << " - " << Show(b.to); }

// The walk every series runs, stopped with a failure if it does not end.
std::vector<Bucket> Walk(int64_t starttime, int64_t stoptime, int64_t step) {
  std::vector<Bucket> buckets;
  while (starttime < stoptime) {
    // starttime is passed by reference and may be moved forward, so the call has to come before
    // the bucket is stored. With a month step, 2021-03-24 becomes 2021-04-01.
    const int64_t periodStop = normalizeInterval(starttime, stoptime, step);
    buckets.push_back({starttime, periodStop});
    // The longest walk expected here takes 900-second steps over about 65 hours, some 260 buckets,
    // so a correct walk stays well below this cap.
    if (buckets.size() > 1000) {
      ADD_FAILURE() << "the walk does not end; last bucket "
                    << ::testing::PrintToString(buckets.back());
      break;
    }
    starttime = periodStop;
  }
  return buckets;
}

// Converts through At, so the zone in force at the moment of the call decides the seconds.
std::vector<Bucket> Walls(const std::vector<std::pair<Wall, Wall>>& walls) {
  std::vector<Bucket> out;
  for (const auto& [from, to] : walls) out.push_back({At(from), At(to)});
  return out;
}

// Wednesday 2021-03-10 10:25:13 in each zone, walked with steps from a quarter hour to a year.
TEST(BucketWalk, ExamplesInZonesWithAndWithoutDaylightSaving) {
  // Lies on none of the grids used below, so the first bucket is always a short one. With step
  // 3600 the aligned start is 10:00 and its end 11:00, which leaves 10:25:13 to 11:00.
  const Wall start{2021, 3, 10, 10, 25, 13};
  struct Case {
    int64_t step;
    Wall stop;
    std::vector<std::pair<Wall, Wall>> buckets;
    std::vector<std::pair<Wall, Wall>> berlin;  // where Berlin's clock change shows; else same
  };
  // A step between an hour and a day aligns to the hour, not to a multiple of the step: six hours
  // run from 10:00 to 16:00. The weekly grid starts on Monday 8 March, so its first end is the
  // 15th. The last bucket is cut wherever the stop falls.
  const Case cases[] = {
      {3600, {2021, 3, 10, 14},
       {{start, {2021, 3, 10, 11}},
        {{2021, 3, 10, 11}, {2021, 3, 10, 12}},
        {{2021, 3, 10, 12}, {2021, 3, 10, 13}},
        {{2021, 3, 10, 13}, {2021, 3, 10, 14}}},
       {}},
      // The grid follows the minute of the start, not quarter hours.
      {900, {2021, 3, 10, 11, 30},
       {{start, {2021, 3, 10, 10, 40}},
        {{2021, 3, 10, 10, 40}, {2021, 3, 10, 10, 55}},
        {{2021, 3, 10, 10, 55}, {2021, 3, 10, 11, 10}},
        {{2021, 3, 10, 11, 10}, {2021, 3, 10, 11, 25}},
        {{2021, 3, 10, 11, 25}, {2021, 3, 10, 11, 30}}},
       {}},
      {21600, {2021, 3, 11, 10},
       {{start, {2021, 3, 10, 16}},
        {{2021, 3, 10, 16}, {2021, 3, 10, 22}},
        {{2021, 3, 10, 22}, {2021, 3, 11, 4}},
        {{2021, 3, 11, 4}, {2021, 3, 11, 10}}},
       {}},
      {kWeek, {2021, 3, 30},
       {{start, {2021, 3, 15}},
        {{2021, 3, 15}, {2021, 3, 22}},
        {{2021, 3, 22}, {2021, 3, 29}},
        {{2021, 3, 29}, {2021, 3, 30}}},
       // Clocks went forward on Sunday 28 March: a week of elapsed seconds ends at 01:00.
       {{start, {2021, 3, 15}},
        {{2021, 3, 15}, {2021, 3, 22}},
        {{2021, 3, 22}, {2021, 3, 29, 1}},
        {{2021, 3, 29, 1}, {2021, 3, 30}}}},
      {kMonth, {2021, 6, 5},
       {{start, {2021, 4, 1}},
        {{2021, 4, 1}, {2021, 5, 1}},
        {{2021, 5, 1}, {2021, 6, 1}},
        {{2021, 6, 1}, {2021, 6, 5}}},
       {}},
      {kYear, {2023, 6, 5},
       {{start, {2022, 1, 1}},
        {{2022, 1, 1}, {2023, 1, 1}},
        {{2023, 1, 1}, {2023, 6, 5}}},
       {}},
  };
  // Novosibirsk is offset from UTC but changes no clocks in these ranges, so it shares the wall
  // times of UTC while the epoch seconds differ.
  for (const char* zone : {"UTC", "Asia/Novosibirsk", "Europe/Berlin"}) {
    ScopedTz tz(zone);
    const bool berlin = std::string(zone) == "Europe/Berlin";
    for (const Case& c : cases) {
      const auto& want = berlin && !c.berlin.empty() ? c.berlin : c.buckets;
      // At and Walls must run while tz is in force; computed before the loop, the seconds would
      // belong to another zone.
      EXPECT_EQ(Walk(At(start), At(c.stop), c.step), Walls(want)) << zone << " step " << c.step;
    }
  }
}

// Tries both sides of the thresholds. From 60 seconds the seconds are dropped, from an hour the
// minutes, from a day the time of day; from a week the date goes back to Monday the 8th, from a
// month to the 1st, from a year to 1 January. Steps below 60, negative ones included, leave the
// time alone.
TEST(GetIntervalStart, EachStepThresholdAddsItsAlignment) {
  ScopedTz tz("UTC");
  const int64_t t = At({2021, 3, 10, 10, 25, 13});  // a Wednesday
  struct Case {
    int64_t step;
    Wall want;
  };
  const Case cases[] = {
      {-5, {2021, 3, 10, 10, 25, 13}},
      {0, {2021, 3, 10, 10, 25, 13}},
      {59, {2021, 3, 10, 10, 25, 13}},
      {60, {2021, 3, 10, 10, 25}},
      {3599, {2021, 3, 10, 10, 25}},
      {kHour, {2021, 3, 10, 10}},
      {kDay - 1, {2021, 3, 10, 10}},
      {kDay, {2021, 3, 10}},
      {kWeek - 1, {2021, 3, 10}},
      {kWeek, {2021, 3, 8}},
      {kMonth - 1, {2021, 3, 8}},
      {kMonth, {2021, 3, 1}},
      {kYear - 1, {2021, 3, 1}},
      {kYear, {2021, 1, 1}},
      {kMax, {2021, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(getIntervalStart(t, c.step)), Show(At(c.want))) << "step " << c.step;
  }
}

// Each rounding works on the result of the one before, not on the input. The date first goes back
// to its Monday; a Monday after the 15th then moves to the next month, and for yearly steps a
// month after June moves to the next year. So 2021-06-10 goes to Monday the 7th, 1 June and 1
// January 2021, while 2021-06-21 goes to 1 July and then 1 January 2022.
TEST(GetIntervalStart, CalendarRounding) {
  ScopedTz tz("UTC");
  struct Case {
    Wall in;
    int64_t step;
    Wall want;
    const char* why;
  };
  // The last row shows that the year is not advanced twice: 31 December goes to Monday the 27th,
  // then to 1 January 2022, and January rounds back to itself.
  const Case cases[] = {
      {{2021, 3, 14, 9}, kWeek, {2021, 3, 8}, "Sunday goes back 6 days"},
      {{2021, 3, 15, 9}, kWeek, {2021, 3, 15}, "Monday stays"},
      {{2021, 3, 16, 9}, kWeek, {2021, 3, 15}, "Tuesday"},
      {{2021, 3, 18, 9}, kWeek, {2021, 3, 15}, "Thursday"},
      {{2021, 3, 20, 9}, kWeek, {2021, 3, 15}, "Saturday"},
      {{2021, 4, 1, 9}, kWeek, {2021, 3, 29}, "into the previous month"},
      {{2021, 1, 2, 9}, kWeek, {2020, 12, 28}, "into the previous year"},
      {{2021, 3, 20, 9}, kMonth, {2021, 3, 1}, "Saturday 20th: Monday 15th, not past 15"},
      {{2021, 3, 24, 9}, kMonth, {2021, 4, 1}, "Wednesday 24th: Monday 22nd rounds forward"},
      {{2021, 8, 16, 9}, kMonth, {2021, 9, 1}, "Monday 16th rounds forward"},
      {{2022, 2, 1, 10}, kMonth, {2022, 2, 1}, "Tuesday 1st: Monday 31 January rounds forward"},
      {{2021, 12, 20, 9}, kMonth, {2022, 1, 1}, "December rounds into the next year"},
      {{2021, 6, 10, 9}, kYear, {2021, 1, 1}, "June"},
      {{2021, 6, 21, 9}, kYear, {2022, 1, 1}, "late June rounds to July, so forward"},
      {{2021, 8, 10, 9}, kYear, {2022, 1, 1}, "August"},
      {{2021, 12, 31, 9}, kYear, {2022, 1, 1}, "Friday 31 December"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(getIntervalStart(At(c.in), c.step)), Show(At(c.want))) << c.why;
  }
}

TEST(GetIntervalFinish, ElapsedSecondsBelowAMonthCalendarAbove) {
  struct Case {
    Wall from;
    int64_t step;
    Wall want;
  };
  const Case cases[] = {
      {{2021, 3, 1}, 1, {2021, 3, 1, 0, 0, 1}},
      {{2021, 3, 1}, kDay, {2021, 3, 2}},
      {{2021, 3, 1}, kMonth - 1, {2021, 3, 30, 23, 59, 59}},
      {{2021, 3, 1}, kMonth, {2021, 4, 1}},
      {{2021, 3, 1}, 2 * kMonth, {2021, 5, 1}},
      {{2021, 3, 1}, kYear - 1, {2022, 3, 1}},  // 12 months
      {{2021, 3, 1}, kYear, {2022, 3, 1}},      // 12 months
      {{2021, 3, 1}, kYear + 1, {2022, 3, 1}},  // 1 year
      {{2021, 3, 1}, 2 * kYear, {2023, 3, 1}},
      {{2022, 2, 1, 10}, kMonth, {2022, 3, 1, 10}},  // time of day kept
  };
  // Berlin is kept out of this loop because kMonth - 1 from 1 March crosses the clock change of 28
  // March and would end an hour later on the clock.
  for (const char* zone : {"UTC", "Asia/Novosibirsk"}) {
    ScopedTz tz(zone);
    for (const Case& c : cases) {
      EXPECT_EQ(Show(getIntervalFinish(At(c.from), c.step)), Show(At(c.want)))
          << zone << " step " << c.step;
    }
  }
  // Across the change to summer time a day of elapsed seconds ends an hour later on the clock;
  // a calendar month does not.
  ScopedTz tz("Europe/Berlin");
  EXPECT_EQ(Show(getIntervalFinish(At({2021, 3, 28}), kDay)), Show(At({2021, 3, 29, 1})));
  EXPECT_EQ(Show(getIntervalFinish(At({2021, 3, 1}), kMonth)), Show(At({2021, 4, 1})));
}

// The start is both input and output. It is replaced only when the aligned start is later; an
// earlier aligned start leaves it alone but still decides the end. For 2022-02-01 10:00 the
// aligned start is midnight, so the bucket ends on 1 March at 00:00, not at 10:00.
TEST(NormalizeInterval, CurrentBucket) {
  ScopedTz tz("UTC");
  struct Case {
    const char* why;
    Wall start, stop;
    int64_t step;
    Wall wantStart, wantEnd;
  };
  // The cut at the stop applies even after the start has moved past it, so in the last row the
  // end, 28 March, is earlier than the new start, 1 April.
  const Case cases[] = {
      {"on the grid: unchanged, one step", {2021, 3, 10, 11}, {2021, 3, 10, 20}, kHour,
       {2021, 3, 10, 11}, {2021, 3, 10, 12}},
      {"on the grid, cut at the stop", {2021, 3, 10, 11}, {2021, 3, 10, 11, 30}, kHour,
       {2021, 3, 10, 11}, {2021, 3, 10, 11, 30}},
      {"on the monthly grid", {2021, 4, 1}, {2022, 1, 1}, kMonth, {2021, 4, 1}, {2021, 5, 1}},
      {"first bucket cut at the start", {2022, 2, 1, 10}, {2022, 6, 1}, kMonth,
       {2022, 2, 1, 10}, {2022, 3, 1}},
      {"aligned start later than the start", {2021, 3, 24, 10}, {2021, 6, 5}, kMonth,
       {2021, 4, 1}, {2021, 5, 1}},
      {"aligned start past the stop", {2021, 3, 24, 10}, {2021, 3, 28}, kMonth, {2021, 4, 1},
       {2021, 3, 28}},
  };
  for (const Case& c : cases) {
    // A fresh variable for each case, since the call may overwrite it and the table is const.
    int64_t start = At(c.start);
    const int64_t end = normalizeInterval(start, At(c.stop), c.step);
    EXPECT_EQ(Show(start), Show(At(c.wantStart))) << c.why;
    EXPECT_EQ(Show(end), Show(At(c.wantEnd))) << c.why;
  }
}

// The first walk ends although its bucket runs backwards: the next start is the returned end, 28
// March, which equals the stop. In the second, 10 August goes to Monday the 9th, 1 August and then
// 1 January 2022, so the rest of 2021 falls into no bucket.
TEST(BucketWalk, StartsMovedForwardByRounding) {
  ScopedTz tz("UTC");
  // A range shorter than the way to the next aligned start: one bucket that covers nothing.
  EXPECT_EQ(Walk(At({2021, 3, 24}), At({2021, 3, 28}), kMonth),
            (std::vector<Bucket>{{At({2021, 4, 1}), At({2021, 3, 28})}}));
  // A yearly series starting in August begins on 1 January of the next year.
  EXPECT_EQ(Walk(At({2021, 8, 10, 9}), At({2024, 3, 1}), kYear),
            Walls({{{2022, 1, 1}, {2023, 1, 1}},
                   {{2023, 1, 1}, {2024, 1, 1}},
                   {{2024, 1, 1}, {2024, 3, 1}}}));
}

// For a step of zero or less normalizeInterval returns the stop and leaves the start untouched, so
// the loop ends after one pass. Adding such a step would never get beyond the start.
TEST(BucketWalk, StepsThatCannotAdvanceGiveOneBucket) {
  ScopedTz tz("UTC");
  // The explicit int64_t gives the list elements one type; a plain 0 beside kMin would not deduce.
  for (int64_t step : {int64_t{0}, int64_t{-1}, kMin}) {
    EXPECT_FALSE(IsWalkableStep(step));
    int64_t start = 1000;
    EXPECT_EQ(normalizeInterval(start, 5000, step), 5000) << step;
    EXPECT_EQ(start, 1000) << step;
    EXPECT_EQ(Walk(1000, 5000, step), (std::vector<Bucket>{{1000, 5000}})) << step;
  }
  EXPECT_TRUE(IsWalkableStep(1));
  EXPECT_EQ(Walk(10, 13, 1), (std::vector<Bucket>{{10, 11}, {11, 12}, {12, 13}}));
}

// Seconds near the int64 limits have no calendar date that fits std::tm, so alignment hands them
// back unchanged, and an end that would overflow is held at kMax: kMax - 5 plus 100 gives kMax.
TEST(BucketWalk, TimesBeyondTheCalendarEnd) {
  ScopedTz tz("UTC");
  EXPECT_EQ(getIntervalStart(kMax, kDay), kMax);
  EXPECT_EQ(getIntervalStart(kMin, kHour), kMin);
  EXPECT_EQ(getIntervalFinish(kMax - 5, 100), kMax);
  EXPECT_EQ(getIntervalFinish(kMax, kMonth), kMax);
  EXPECT_EQ(getIntervalFinish(0, kMax), kMax);
  EXPECT_EQ(Walk(0, 10, kMax), (std::vector<Bucket>{{0, 10}}));
  // Step 30 is below a minute, so nothing is aligned. The last end would be kMax + 20; held at
  // kMax it equals the stop, and the walk finishes.
  EXPECT_EQ(Walk(kMax - 70, kMax, 30), (std::vector<Bucket>{
                                          {kMax - 70, kMax - 40},
                                          {kMax - 40, kMax - 10},
                                          {kMax - 10, kMax},
                                      }));
}

// Clocks in Berlin went back on Sunday 2024-10-27 at 03:00 CEST to 02:00 CET (01:00 UTC) and
// forward on Sunday 2024-03-31 at 02:00 CET to 03:00 CEST (01:00 UTC).
TEST(BucketWalkDaylightSaving, RepeatedHourKeepsItsOffset) {
  ScopedTz tz("Europe/Berlin");
  struct Case {
    Wall utc;
    int64_t step;
    Wall wantUtc;
  };
  // Rounding has to keep the offset of its input. 01:30 UTC is 02:30 CET and must give 01:00 UTC;
  // 00:00 UTC would be 02:00 CEST, an hour too early. The daily row lands on an offset other than
  // its own, because midnight was still CEST.
  const Case cases[] = {
      {{2024, 10, 27, 0, 30}, kHour, {2024, 10, 27, 0}},       // 02:30 CEST
      {{2024, 10, 27, 1, 30}, kHour, {2024, 10, 27, 1}},       // 02:30 CET
      {{2024, 10, 27, 1, 37, 10}, 900, {2024, 10, 27, 1, 37}},  // 02:37:10 CET
      {{2024, 10, 27, 1, 30}, kDay, {2024, 10, 26, 22}},       // midnight CEST
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(getIntervalStart(Utc(c.utc), c.step)), Show(Utc(c.wantUtc))) << c.step;
  }
  // Every bucket of an hourly walk over the night is one elapsed hour, the repeated one too.
  std::vector<Bucket> want;
  // Six buckets, whose starts read 00, 01, 02, 02, 03 and 04 on the Berlin clock.
  for (int64_t t = Utc({2024, 10, 26, 22}); t < Utc({2024, 10, 27, 4}); t += kHour) {
    want.push_back({t, t + kHour});
  }
  EXPECT_EQ(Walk(Utc({2024, 10, 26, 22}), Utc({2024, 10, 27, 4}), kHour), want);
}

TEST(BucketWalkDaylightSaving, WholeDayStepsStillEnd) {
  ScopedTz tz("Europe/Berlin");
  struct Case {
    const char* why;
    Wall startUtc, stopUtc;
    int64_t step;
    std::vector<std::pair<Wall, Wall>> wantUtc;
  };
  // Midnight CEST on 27 October plus 86400 seconds is 23:00 CET on the same day. Aligning 23:00
  // gives that midnight again, and its end is 23:00 once more, so without a special step the walk
  // would stay there; the extra one-hour bucket gets it to the next midnight. In spring the end
  // overshoots to 01:00 instead, and the following bucket is an hour short.
  const Case cases[] = {
      {"daily over the 25-hour day: its grid end is reached again, so the walk steps to the "
       "next midnight",
       {2024, 10, 25, 22}, {2024, 10, 28, 23}, kDay,
       {{{2024, 10, 25, 22}, {2024, 10, 26, 22}},
        {{2024, 10, 26, 22}, {2024, 10, 27, 22}},  // 00:00 CEST to 23:00 CET
        {{2024, 10, 27, 22}, {2024, 10, 27, 23}},  // 23:00 to midnight CET
        {{2024, 10, 27, 23}, {2024, 10, 28, 23}}}},
      {"weekly over the 169-hour week",
       {2024, 10, 20, 22}, {2024, 11, 4, 23}, kWeek,
       {{{2024, 10, 20, 22}, {2024, 10, 27, 22}},  // Monday 00:00 CEST to Sunday 23:00 CET
        {{2024, 10, 27, 22}, {2024, 10, 27, 23}},
        {{2024, 10, 27, 23}, {2024, 11, 3, 23}},
        {{2024, 11, 3, 23}, {2024, 11, 4, 23}}}},
      {"daily over the 23-hour day: one bucket ends at 01:00, the next starts there",
       {2024, 3, 29, 23}, {2024, 4, 1, 22}, kDay,
       {{{2024, 3, 29, 23}, {2024, 3, 30, 23}},
        {{2024, 3, 30, 23}, {2024, 3, 31, 23}},  // 00:00 CET to 01:00 CEST next day
        {{2024, 3, 31, 23}, {2024, 4, 1, 22}}}},
  };
  for (const Case& c : cases) {
    std::vector<Bucket> want;
    for (const auto& [from, to] : c.wantUtc) want.push_back({Utc(from), Utc(to)});
    EXPECT_EQ(Walk(Utc(c.startUtc), Utc(c.stopUtc), c.step), want) << c.why;
  }
}

}  // namespace
}  // namespace dao

namespace dao {
namespace {

// With a limit the walk stops as soon as the list is one longer than the limit, so a size above
// the limit tells a caller that the range was too long.
TEST(WalkBuckets, ListsTheWalkAndCountsItUpToALimit) {
  ScopedTz tz("Europe/Berlin");
  // Across the autumn clock change, with cut first and last buckets.
  const int64_t from = At({2024, 10, 25, 13, 7});
  const int64_t to = At({2024, 10, 28, 5});
  for (int64_t step : {int64_t{900}, kHour, kDay, kWeek, kMonth}) {
    std::vector<Bucket> expected = Walk(from, to, step);
    std::vector<dao::Bucket> walked = WalkBuckets(from, to, step).list;
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(walked.size(), expected.size()) << step;
    for (size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(walked[i].start, expected[i].from) << step << " #" << i;
      EXPECT_EQ(walked[i].stop, expected[i].to) << step << " #" << i;
    }
    const int64_t n = static_cast<int64_t>(expected.size());
    EXPECT_EQ(WalkBuckets(from, to, step, 100000).list, walked) << step;
    EXPECT_EQ(WalkBuckets(from, to, step, n).list, walked) << step;
    // The month step yields a single bucket here: 25 October goes to Monday the 21st and then to 1
    // November, past the stop. A limit of n - 1 would be 0, so that step is left out.
    if (n > 1) {
      const std::vector<dao::Bucket> cut = WalkBuckets(from, to, step, n - 1).list;
      EXPECT_EQ(static_cast<int64_t>(cut.size()), n) << "stops one past the limit";
    }
  }
  // A reversed or empty range gives no buckets at all, with or without a limit.
  EXPECT_TRUE(WalkBuckets(to, from, kHour).list.empty());
  EXPECT_TRUE(WalkBuckets(from, from, kHour).list.empty());
  EXPECT_TRUE(WalkBuckets(to, from, kHour, 10).list.empty());
  // A one-second step over ten years is refused early: the walk stops just past the limit.
  const Buckets cut = WalkBuckets(0, 10 * kYear, 1, 100000);
  // The full walk would have 315360000 buckets.
  EXPECT_EQ(cut.list.size(), 100001u);
  // The walk keeps what it was asked for: some series read it besides the buckets.
  EXPECT_EQ(cut.starttime, 0);
  EXPECT_EQ(cut.stoptime, 10 * kYear);
  EXPECT_EQ(cut.step, 1);
}

}  // namespace
}  // namespace dao
