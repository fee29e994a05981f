// The walk that every per-bucket series over radacct shares: one point per bucket, the first
// failure ending the series with no points.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "statistic.pb.h"

namespace dao {

// A point at `time` with one item; AddSeriesItem appends more.
StatisticItemArray SeriesPoint(int64_t time, const std::string& name, double value);
void AddSeriesItem(StatisticItemArray& point, const std::string& name, double value);

// The point of the bucket [start, stop), or nullopt when its query gave no row: the series then
// ends as an empty list, without error.
using BucketPoint = std::function<absl::StatusOr<std::optional<StatisticItemArray>>(int64_t start, int64_t stop)>;

// Walks [starttime, stoptime) with `step` and collects the points. A failing bucket is logged
// at error level with `failureText` and ends the series with its error.
absl::StatusOr<std::vector<StatisticItemArray>> WalkSeries(int64_t starttime, int64_t stoptime, int64_t step,
                                                           std::string_view failureText,
                                                           const BucketPoint& bucketPoint);

}  // namespace dao
