#include "dao/acct/seriesWalk.h"

#include <algorithm>

#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/seriesConditions.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// A DateTime holds 0 to 2^32 - 1, and the online series also asks about a stop time minus one
// second; a bound below -1 or above 2^32 decides as -2 or 2^32 + 1 would. Cut times keep every
// difference the statement computes small.
int64_t Cut(int64_t t) { return std::clamp<int64_t>(t, -2, (int64_t{1} << 32) + 1); }
// The same for the session start alone, which is never below 0.
int64_t CutStart(int64_t t) { return std::clamp<int64_t>(t, 0, int64_t{1} << 32); }

}  // namespace

StatisticItemArray SeriesPoint(int64_t time, const std::string& name, double value) {
  StatisticItemArray point;
  point.set_time(time);
  AddSeriesItem(point, name, value);
  return point;
}

// Appends to the point without looking for an item of the same name, so a point made by
// SeriesPoint can take further named values for the same time.
void AddSeriesItem(StatisticItemArray& point, const std::string& name, double value) {
  ItemGraphSingle* item = point.add_item();
  item->set_name(name);
  item->set_value(value);
}

absl::StatusOr<std::vector<StatisticItemArray>> WalkSeries(const std::vector<Bucket>& buckets,
                                                           std::string_view failureText,
                                                           const BucketPoint& bucketPoint) {
  std::vector<StatisticItemArray> series;
  for (const Bucket& bucket : buckets) {
    absl::StatusOr<std::optional<StatisticItemArray>> point = bucketPoint(bucket.start, bucket.stop);
    if (!point.ok()) {
      logging::Error(failureText, {{"error", point.status()}});
      return point.status();
    }
    if (!point->has_value()) {
      logging::Debug("No rows in result set");
      return std::vector<StatisticItemArray>{};
    }
    series.push_back(**std::move(point));
  }
  return series;
}

// Bounds come out strictly ascending, with one more bound than entries in bucketOf; entry k covers
// bounds k to k + 1, and -1 marks a gap. Buckets 0-10, 10-20 and 30-40 give bounds 0, 10, 20, 30,
// 40 and bucketOf 0, 1, -1, 2.
StartTimeLayout LayOutStartTimes(const std::vector<Bucket>& buckets) {
  StartTimeLayout layout;
  std::vector<int> holding;  // buckets that can hold a row, in walk order
  for (size_t i = 0; i < buckets.size(); ++i) {
    // A bucket wholly outside the DateTime range becomes empty once cut: -20 to -10 turns into 0
    // to 0 and is left out.
    if (CutStart(buckets[i].start) < CutStart(buckets[i].stop)) holding.push_back(static_cast<int>(i));
  }
  if (holding.empty()) return layout;
  layout.lowest = std::max<int64_t>(buckets[holding.front()].start, 0);
  layout.highest = buckets[holding.back()].stop;
  // Buckets follow one another without overlap, so their bounds ascend in walk order; equal
  // neighbours (one bucket's stop, the next one's start) are one bound.
  for (int i : holding) {
    const int64_t start = CutStart(buckets[i].start), stop = CutStart(buckets[i].stop);
    // The gap's entry must go in before the next line appends `start`; after that the last bound
    // equals `start` and the gap would go unnoticed.
    if (!layout.bounds.empty() && layout.bounds.back() != start) layout.bucketOf.push_back(-1);
    if (layout.bounds.empty() || layout.bounds.back() != start) layout.bounds.push_back(start);
    layout.bucketOf.push_back(i);
    layout.bounds.push_back(stop);
  }
  return layout;
}

// Keeps one entry per bucket, so positions still match the buckets; cutting can make neighbours
// equal.
std::vector<int64_t> CutStarts(const std::vector<Bucket>& buckets) {
  std::vector<int64_t> starts;
  for (const Bucket& b : buckets) starts.push_back(Cut(b.start));
  return starts;
}

std::vector<int64_t> CutStops(const std::vector<Bucket>& buckets) {
  std::vector<int64_t> stops;
  for (const Bucket& b : buckets) stops.push_back(Cut(b.stop));
  return stops;
}

// Column 0 of each row must hold the key. The series has one point per bucket in bucket order,
// whatever order the rows arrive in.
absl::StatusOr<std::vector<StatisticItemArray>> CollectSeries(const std::vector<Bucket>& buckets,
                                                              const db::clickhouse::Result& result,
                                                              const std::function<int(int64_t key)>& bucketOfKey,
                                                              const RowPoint& point) {
  std::vector<std::optional<db::clickhouse::Row>> rows(buckets.size());
  for (db::clickhouse::Row row : result) {
    absl::StatusOr<int64_t> key = row.Int64(0);
    if (!key.ok()) return key.status();
    const int bucket = bucketOfKey(*key);
    // Keys that fall in a gap or outside the layout are dropped; a later row for the same bucket
    // replaces the earlier one.
    if (bucket >= 0 && static_cast<size_t>(bucket) < rows.size()) rows[bucket] = std::move(row);
  }
  std::vector<StatisticItemArray> series;
  series.reserve(buckets.size());
  for (size_t i = 0; i < buckets.size(); ++i) {
    // A bucket without a row still calls `point`, with null, so the callback must handle that.
    absl::StatusOr<StatisticItemArray> p = point(buckets[i].start, rows[i] ? &*rows[i] : nullptr);
    if (!p.ok()) return p.status();
    series.push_back(*std::move(p));
  }
  return series;
}

// The key counts the bounds not after the row's start time, so it starts at 1. In the example at
// LayOutStartTimes, time 25 has passed three bounds and gives -1, while time 30 has passed four
// and gives bucket 2.
int BucketOfKey(const StartTimeLayout& layout, int64_t key) {
  return key >= 1 && static_cast<size_t>(key) <= layout.bucketOf.size() ? layout.bucketOf[key - 1] : -1;
}

absl::StatusOr<std::vector<StatisticItemArray>> StartTimeSeries(db::clickhouse::Pool& pool,
                                                                const std::vector<Bucket>& buckets,
                                                                const StartTimeQuery& query,
                                                                std::string_view failureText, const RowPoint& point,
                                                                std::source_location caller) {
  const StartTimeLayout layout = LayOutStartTimes(buckets);
  const auto bucketOf = [&](int64_t key) { return BucketOfKey(layout, key); };
  if (layout.bounds.empty()) return CollectSeries(buckets, db::clickhouse::Result(), bucketOf, point);

  const Sql statement = StartTimeStatement(layout.bounds, layout.lowest, layout.highest, query);
  LogQuery(statement.text(), statement.values(), caller);

  absl::StatusOr<db::clickhouse::Result> result = pool.Query(statement.text(), statement.values());
  absl::StatusOr<std::vector<StatisticItemArray>> series =
      result.ok() ? CollectSeries(buckets, *result, bucketOf, point) : result.status();
  if (!series.ok()) logging::Error(failureText, {{"error", series.status()}});
  return series;
}

}  // namespace dao
