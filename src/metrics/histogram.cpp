/*
 * Counts each observation in exactly one bucket and adds the buckets up only when rendering, which
 * keeps Observe short. One mutex covers buckets, sum and count, so a rendered series is consistent
 * in itself.
 */
#include "metrics/histogram.h"

#include <algorithm>
#include <limits>

namespace metrics {

Histogram::Histogram(std::vector<double> upperBounds)
    : bounds_(std::move(upperBounds)), counts_(bounds_.size() + 1, 0) {}

// With bounds 0.005, 0.01 and 0.025, a value of 0.01 goes to index 1 and 0.02 to index 2. Anything
// above the last bound gets index bounds_.size(), the extra slot for +Inf.
void Histogram::Observe(double value) {
  // The first bound not below the value: bucket "le" holds the values at or below its bound.
  const size_t bucket = std::lower_bound(bounds_.begin(), bounds_.end(), value) - bounds_.begin();
  std::lock_guard lock(mu_);
  ++counts_[bucket];
  sum_ += value;
  ++count_;
}

void Histogram::Render(std::string& out, std::string_view name, const LabelPairs& labels) const {
  std::vector<uint64_t> counts;
  double sum = 0;
  uint64_t count = 0;
  {
    // Copied under the lock so that formatting the text doesn't hold up observers.
    std::lock_guard lock(mu_);
    counts = counts_;
    sum = sum_;
    count = count_;
  }
  const std::string bucketName = std::string(name) + "_bucket";
  LabelPairs withBound = labels;
  withBound.emplace_back("le", "");
  // Per-bucket counts 2, 0, 3 are written as 2, 2, 5; the last equals the count line.
  uint64_t cumulative = 0;
  for (size_t i = 0; i <= bounds_.size(); ++i) {
    cumulative += counts[i];
    withBound.back().second =
        FormatSampleValue(i < bounds_.size() ? bounds_[i] : std::numeric_limits<double>::infinity());
    AppendSample(out, bucketName, withBound, static_cast<double>(cumulative));
  }
  AppendSample(out, std::string(name) + "_sum", labels, sum);
  AppendSample(out, std::string(name) + "_count", labels, static_cast<double>(count));
}

std::vector<double> CallDurationBounds() {
  return {0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120};
}

std::vector<double> QueryDurationBounds() {
  return {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
}

}  // namespace metrics
