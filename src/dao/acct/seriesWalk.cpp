#include "dao/acct/seriesWalk.h"

#include "dao/utils/interval.h"
#include "logging/logging.h"

namespace dao {

StatisticItemArray SeriesPoint(int64_t time, const std::string& name, double value) {
  StatisticItemArray point;
  point.set_time(time);
  AddSeriesItem(point, name, value);
  return point;
}

void AddSeriesItem(StatisticItemArray& point, const std::string& name, double value) {
  ItemGraphSingle* item = point.add_item();
  item->set_name(name);
  item->set_value(value);
}

absl::StatusOr<std::vector<StatisticItemArray>> WalkSeries(int64_t starttime, int64_t stoptime, int64_t step,
                                                           std::string_view failureText,
                                                           const BucketPoint& bucketPoint) {
  std::vector<StatisticItemArray> series;
  for (const Bucket& bucket : WalkBuckets(starttime, stoptime, step)) {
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

}  // namespace dao
