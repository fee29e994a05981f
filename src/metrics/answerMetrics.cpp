/*
 * Counts cache hits, misses and shared answers per method, and reports the cache's size through
 * callbacks. The constructor registers the families and keeps references into the registry, which
 * owns them. A counter's series is made by the first event for its method, so a method without
 * events has no sample line yet.
 */
#include "metrics/answerMetrics.h"

#include <string>
#include <utility>

namespace metrics {

AnswerMetrics::AnswerMetrics(Registry& registry)
    : hits_(registry.AddCounter("zarvel_answer_cache_hits_total", "Calls answered from the answer cache.",
                                {"method"})),
      misses_(registry.AddCounter("zarvel_answer_cache_misses_total",
                                  "Calls whose answer may be cached that found none and computed it.", {"method"})),
      shared_(registry.AddCounter("zarvel_shared_answers_total",
                                  "Calls answered by the computation of an identical call in flight.", {"method"})),
      bytes_(registry.AddGaugeFunction("zarvel_answer_cache_bytes",
                                       "Bytes the answer cache is charged for: keys, answers and bookkeeping.", {})),
      entries_(registry.AddGaugeFunction("zarvel_answer_cache_entries", "Answers the cache holds.", {})) {}

void AnswerMetrics::Hit(std::string_view method) { hits_.With({std::string(method)}).Add(); }
void AnswerMetrics::Miss(std::string_view method) { misses_.With({std::string(method)}).Add(); }
void AnswerMetrics::Shared(std::string_view method) { shared_.With({std::string(method)}).Add(); }

void AnswerMetrics::WatchCache(std::function<size_t()> bytes, std::function<size_t()> entries) {
  // The callbacks run while the family's mutex is held for rendering, so they must not call With()
  // on the same family. Until this is set, both families render a header without a sample.
  bytes_.With({}).SetSource([bytes = std::move(bytes)] { return static_cast<double>(bytes()); });
  entries_.With({}).SetSource([entries = std::move(entries)] { return static_cast<double>(entries()); });
}

}  // namespace metrics
