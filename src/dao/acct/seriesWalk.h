// The walk that every per-bucket series over radacct shares: one point per bucket, the first
// failure ending the series with no points.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/utils/interval.h"
#include "dao/acct/seriesConditions.h"
#include "db/clickhouse/result.h"
#include "db/common/boundValue.h"
#include "statistic.pb.h"

namespace db::clickhouse {
class Pool;
}

namespace dao {

// A point at `time` with one item; AddSeriesItem appends more.
StatisticItemArray SeriesPoint(int64_t time, const std::string& name, double value);
void AddSeriesItem(StatisticItemArray& point, const std::string& name, double value);

// The point of the bucket [start, stop), or nullopt when its query gave no row: the series then
// ends as an empty list, without error.
using BucketPoint = std::function<absl::StatusOr<std::optional<StatisticItemArray>>(int64_t start, int64_t stop)>;

// Collects the points of `buckets` in order, one query each. A failing bucket is logged at
// error level with `failureText` and ends the series with its error.
absl::StatusOr<std::vector<StatisticItemArray>> WalkSeries(const std::vector<Bucket>& buckets,
                                                           std::string_view failureText,
                                                           const BucketPoint& bucketPoint);

// ---- One statement per series: the statement assigns every row to its bucket and aggregates
// per bucket; the walk's bounds decide where each row lands, exactly as the per-bucket queries
// would.

// The series that count sessions by their start: the bounds of the buckets that can hold one
// (start before stop, times cut to what a DateTime holds, which changes no bucket's rows), in
// ascending order. The interval from bounds[j] to bounds[j + 1] is bucket bucketOf[j], or -1
// for a stretch between two buckets that no bucket covers. Empty when no bucket can hold a row.
struct StartTimeLayout {
  std::vector<int64_t> bounds;
  std::vector<int> bucketOf;
  // The rows to read, lowest <= acctstarttime < highest, in the walk's own times except that
  // lowest is never below 0: the server refuses a negative bound on its key column, and no
  // start lies below 0 anyway.
  int64_t lowest = 0;
  int64_t highest = 0;
};
StartTimeLayout LayOutStartTimes(const std::vector<Bucket>& buckets);

// The starts (or stops) of every bucket, cut like the bounds above: ascending, since each
// bucket starts after the previous one and also stops after it.
std::vector<int64_t> CutStarts(const std::vector<Bucket>& buckets);
std::vector<int64_t> CutStops(const std::vector<Bucket>& buckets);

// The point of a bucket from its row of the statement, or from no row when the statement
// returned none for it (a bucket without sessions).
using RowPoint = std::function<absl::StatusOr<StatisticItemArray>(int64_t time, const db::clickhouse::Row* row)>;

// One point per bucket, in walk order. Column 0 of each row names its bucket through
// `bucketOfKey` (-1: a row that belongs to none, dropped). A failure to read a row fails the
// series.
absl::StatusOr<std::vector<StatisticItemArray>> CollectSeries(const std::vector<Bucket>& buckets,
                                                              const db::clickhouse::Result& result,
                                                              const std::function<int(int64_t key)>& bucketOfKey,
                                                              const RowPoint& point);

// The bucket a row of the statement names in its column 0 (-1: none), for `layout` of the
// buckets the statement was made for.
int BucketOfKey(const StartTimeLayout& layout, int64_t key);

// Sends the statement of `query` (StartTimeStatement over the layout of `buckets`, logging its
// text and values in the name of `caller`) and collects one
// point per bucket. No statement when no bucket can hold a row: every point is then built from
// no row. A failure is logged at error level with `failureText` and ends the series.
absl::StatusOr<std::vector<StatisticItemArray>> StartTimeSeries(
    db::clickhouse::Pool& pool, const std::vector<Bucket>& buckets, const StartTimeQuery& query,
    std::string_view failureText, const RowPoint& point,
    std::source_location caller = std::source_location::current());

}  // namespace dao
