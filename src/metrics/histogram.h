// A histogram with fixed bucket bounds: how many observations fell at or below each bound, and
// their count and sum. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "metrics/textFormat.h"

namespace metrics {

class Histogram {
 public:
  static constexpr char kType[] = "histogram";

  // `upperBounds` ascending; the +Inf bucket is implied.
  explicit Histogram(std::vector<double> upperBounds);

  void Observe(double value);

  // The series as the text format writes it: one name_bucket line per bound, cumulative, then
  // le="+Inf", name_sum and name_count.
  void Render(std::string& out, std::string_view name, const LabelPairs& labels) const;

 private:
  const std::vector<double> bounds_;
  mutable std::mutex mu_;
  std::vector<uint64_t> counts_ ABSL_GUARDED_BY(mu_);  // per bucket, the last one for +Inf
  double sum_ ABSL_GUARDED_BY(mu_) = 0;
  uint64_t count_ ABSL_GUARDED_BY(mu_) = 0;
};

// Bucket bounds in seconds for call durations: a dashboard figure takes milliseconds, a long
// series up to minutes.
std::vector<double> CallDurationBounds();
// Bucket bounds in seconds for single database queries.
std::vector<double> QueryDurationBounds();

}  // namespace metrics
