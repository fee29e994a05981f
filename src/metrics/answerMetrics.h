// Per method of the service: calls answered from the answer cache (hits), calls that looked
// there and computed the answer (misses), and calls answered by an identical call's computation
// that they joined; and what the cache holds. Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "metrics/registry.h"

namespace metrics {

class AnswerMetrics {
 public:
  // Adds the answer families to `registry`, which must outlive this object.
  explicit AnswerMetrics(Registry& registry);

  void Hit(std::string_view method);
  void Miss(std::string_view method);
  void Shared(std::string_view method);

  // The cache's size, read when the metrics are rendered. Call before the first Render.
  void WatchCache(std::function<size_t()> bytes, std::function<size_t()> entries);

 private:
  MetricFamily<Counter>& hits_;
  MetricFamily<Counter>& misses_;
  MetricFamily<Counter>& shared_;
  MetricFamily<GaugeFunction>& bytes_;
  MetricFamily<GaugeFunction>& entries_;
};

}  // namespace metrics
