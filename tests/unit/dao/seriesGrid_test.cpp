// Where the one-statement series put each row: the arithmetic guess of a row's bucket and its
// drift, the bucket layouts of both databases, and the points a statement carries. No server.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "absl/strings/numbers.h"
#include "absl/strings/str_split.h"
#include "dao/acct/seriesConditions.h"
#include "dao/acct/seriesWalk.h"
#include "dao/stat/radstatQueries.h"
#include "dao/utils/interval.h"
#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace dao {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kSpringMidnight = 1711839600;  // Sunday 2024-03-31 00:00 in Berlin, clocks go forward at 02:00
constexpr int64_t kAutumnMidnight = 1729980000;  // Sunday 2024-10-27 00:00 in Berlin, clocks go back at 03:00

// Bucket walks in a zone with clock changes: the guess is within its drift of the true interval
// at both ends of every interval (and so everywhere, as it only grows), and exact on regular
// grids.
TEST(FitIndexGuess, WithinItsDriftEverywhereAndExactOnRegularGrids) {
  testsupport::ZoneScope zone("Europe/Berlin");
  struct Case {
    int64_t start, stop, step;
    bool regular;
  };
  const Case cases[] = {
      {kSpringMidnight + 630, kSpringMidnight + 7 * kHour, kHour, true},
      {kAutumnMidnight + 6600, kAutumnMidnight + 6 * kHour, 900, true},
      {kAutumnMidnight - 20 * kDay + 12345, kAutumnMidnight + 10 * kDay + 12345, 21600, true},
      {kSpringMidnight + 10 * kDay, kSpringMidnight + 40 * kDay, kDay, true},  // no clock change
      {kSpringMidnight - 3 * kDay + 10 * kHour, kSpringMidnight + 3 * kDay, kDay, false},
      {kAutumnMidnight - 3 * kDay, kAutumnMidnight + 4 * kDay, kDay, false},
      {kSpringMidnight - 400 * kDay, kSpringMidnight + 400 * kDay, 604800, false},
      {kSpringMidnight - 400 * kDay, kSpringMidnight + 4000 * kDay, 2592000, false},
      {0, 4000000000, 31536000, false},
  };
  for (const Case& c : cases) {
    std::vector<int64_t> points;
    for (const Bucket& b : WalkBuckets(c.start, c.stop, c.step).list) {
      if (points.empty()) points.push_back(b.start);
      points.push_back(b.stop);
    }
    const IndexGuess guess = FitIndexGuess(points);
    EXPECT_LE(guess.drift, c.regular ? 0 : 2) << c.step;
    for (size_t j = 1; j < points.size(); ++j) {
      const int64_t n = static_cast<int64_t>(j);
      EXPECT_LE(std::abs(guess.Guess(points[j - 1]) - n), guess.drift) << c.step << " interval " << j;
      EXPECT_LE(std::abs(guess.Guess(points[j] - 1) - n), guess.drift) << c.step << " interval " << j;
    }
  }
}

// Wall-clock points go back when clocks do: intervals that hold no time are left out, the
// others still lie within the drift, and a list with no time in it at all has nothing to miss.
TEST(FitIndexGuess, PointsThatGoBack) {
  const std::vector<int64_t> walls = {0, 900, 1800, 2700, 0, 900, 1800, 2700, 3600};
  const IndexGuess guess = FitIndexGuess(walls);
  for (size_t j = 1; j < walls.size(); ++j) {
    if (walls[j] <= walls[j - 1]) continue;
    for (int64_t x : {walls[j - 1], walls[j] - 1}) {
      EXPECT_LE(std::abs(guess.Guess(x) - static_cast<int64_t>(j)), guess.drift) << j;
    }
  }
  EXPECT_EQ(FitIndexGuess({5, 5, 3}).drift, 0);
}

TEST(LayOutStartTimes, BoundsGapsAndBucketsThatHoldNoStart) {
  struct Case {
    std::vector<Bucket> buckets;
    std::vector<int64_t> bounds;
    std::vector<int> bucketOf;
    int64_t lowest, highest;
  };
  const int64_t big = int64_t{1} << 32;
  const Case cases[] = {
      {{{10, 20}, {20, 30}, {30, 35}}, {10, 20, 30, 35}, {0, 1, 2}, 10, 35},
      // A stretch no bucket covers between two buckets.
      {{{10, 20}, {25, 30}}, {10, 20, 25, 30}, {0, -1, 1}, 10, 30},
      // A bucket that starts after its stop holds nothing.
      {{{40, 30}}, {}, {}, 0, 0},
      // Times a DateTime cannot hold: the rows to read start at 0, the bounds stop at 2^32.
      {{{-50, -10}, {-10, 100}, {100, big + 50}, {big + 50, big + 90}}, {0, 100, big}, {1, 2}, 0, big + 50},
  };
  for (const Case& c : cases) {
    const StartTimeLayout layout = LayOutStartTimes(c.buckets);
    EXPECT_EQ(layout.bounds, c.bounds);
    EXPECT_EQ(layout.bucketOf, c.bucketOf);
    if (c.bounds.empty()) continue;
    EXPECT_EQ(layout.lowest, c.lowest);
    EXPECT_EQ(layout.highest, c.highest);
  }
}

// The numbers a text of points stands for: the first, then each difference added.
std::vector<int64_t> Decode(const std::string& text) {
  std::vector<int64_t> out;
  int64_t sum = 0;
  for (absl::string_view part : absl::StrSplit(text, ',')) {
    int64_t v = 0;
    EXPECT_TRUE(absl::SimpleAtoi(part, &v)) << part;
    out.push_back(sum += v);
  }
  return out;
}

TEST(PointsNotAfter, RegularGridsSendNoPoints) {
  std::vector<int64_t> points = {995};
  for (int64_t i = 1; i <= 100000; ++i) points.push_back(1000 + i * 60);  // a cut first bucket
  points.back() -= 7;                                                     // and a cut last one
  const NamedExpression piece = PointsNotAfter(Sql("x"), "p", points, false);
  EXPECT_TRUE(piece.with.empty());
  EXPECT_EQ(piece.expression.text(), "greatest(least(intDiv(x - ?, ?) + 1, ?), 1)");
  EXPECT_EQ(piece.expression.values(), (db::BoundValues{int64_t{1000}, int64_t{60}, int64_t{100000}}));
}

TEST(PointsNotAfter, OtherGridsSendPaddedPointsOnce) {
  const std::vector<int64_t> points = {0, 100, 250, 300, 460, 500, 700};
  const NamedExpression piece = PointsNotAfter(Sql("x"), "p", points, true);
  const IndexGuess guess = FitIndexGuess(points);
  ASSERT_GT(guess.drift, 0);
  EXPECT_EQ(piece.with.text(), "(select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS p_points");
  ASSERT_EQ(piece.with.values().size(), 1u);
  // drift - 1 points below the first, drift at the last: every comparison stays in the array.
  std::vector<int64_t> padded(guess.drift - 1, -1);
  padded.insert(padded.end(), points.begin(), points.end());
  padded.insert(padded.end(), guess.drift, 700);
  EXPECT_EQ(Decode(std::get<std::string>(piece.with.values()[0])), padded);
  EXPECT_EQ(piece.expression.text().rfind("multiIf(x < ?, 0, x >= ?, ?, ((greatest(", 0), 0u) << piece.expression.text();
  // The three bounds of the multiIf, the guess, then one offset per comparison.
  EXPECT_EQ(piece.expression.values().size(), 6u + 2 * guess.drift);
}

TEST(RadstatBucketList, TextsOfTheBoundsWithStretchesBetweenBuckets) {
  testsupport::ZoneScope zone("UTC");
  const RadstatBucketList list = radstatBucketList({{0, 60}, {60, 120}, {180, 240}});
  EXPECT_EQ(list.texts, (std::vector<std::string>{"1970-01-01 00:00:00", "1970-01-01 00:01:00", "1970-01-01 00:02:00",
                                                  "1970-01-01 00:03:00", "1970-01-01 00:04:00"}));
  EXPECT_EQ(list.bucketOf, (std::vector<int>{0, 1, -1, 2}));
}

TEST(WallClockSeconds, OrdersAndSubtractsAsTheTextsDo) {
  EXPECT_EQ(wallClockSeconds("1970-01-01 00:00:00"), 0);
  EXPECT_EQ(wallClockSeconds("2024-03-01 00:00:00") - wallClockSeconds("2024-02-28 23:59:59"), kDay + 1);
  // As the server counts: its year 0 has 365 days.
  EXPECT_EQ(wallClockSeconds("0000-03-01 00:00:00") - wallClockSeconds("0000-02-28 00:00:00"), kDay);
  EXPECT_EQ(wallClockSeconds("0001-01-01 00:00:00") - wallClockSeconds("0000-01-01 00:00:00"), 365 * kDay);
  EXPECT_LT(wallClockSeconds("0000-00-00 00:00:00"), wallClockSeconds("0000-01-01 00:00:00"));
  EXPECT_LT(wallClockSeconds("9999-12-31 23:59:59") - wallClockSeconds("0000-01-01 00:00:00"), int64_t{1} << 40);
}

}  // namespace
}  // namespace dao
