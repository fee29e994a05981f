// One answer for many callers, as the operator allows: identical calls in flight share one
// computation (ShareIdenticalCalls), and an answer may be reused for a while by later identical
// calls (AnswerCacheSeconds). An answer is the serialized response; every caller of one
// computation or one cached answer gets the same bytes, or the same error. Errors are never
// kept. Thread-safe.
//
// A shared call logs at debug level "Answer shared with an identical call in flight", a cached
// one "Answer reused from the cache", each with the method: the computation itself, and its
// records, belong to the call that ran it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "absl/status/statusor.h"
#include "answers/answerCache.h"
#include "answers/sharedComputations.h"
#include "metrics/answerMetrics.h"

namespace answers {

struct Settings {
  bool shareIdenticalCalls = false;
  int32_t answerCacheSeconds = 0;      // <= 0: nothing is cached
  int32_t liveAnswerCacheSeconds = 0;  // for live requests, at most this and answerCacheSeconds
  int32_t answerCacheMegabytes = 64;

  bool AnyOn() const { return shareIdenticalCalls || answerCacheSeconds > 0; }
};

class Answers {
 public:
  // `metrics`, when set, counts hits, misses and shared calls and reads the cache's size.
  Answers(Settings settings, std::shared_ptr<metrics::AnswerMetrics> metrics);

  // The answer for `key` (the method and the request's bytes, nothing else decides the answer):
  // from the cache, from an identical call's computation in flight, or from `compute`. `live`
  // marks a request whose answer may still change (today's counters, a range that reaches
  // now): it is cached for at most LiveAnswerCacheSeconds. The calling thread's call scope
  // says whether its caller still waits.
  absl::StatusOr<std::string> Answer(std::string_view method, const std::string& key, bool live,
                                     const std::function<absl::StatusOr<std::string>()>& compute);

  const AnswerCache& cache() const { return cache_; }

 private:
  // How long an answer may be reused; zero: not at all.
  std::chrono::seconds Lifetime(bool live) const;

  const Settings settings_;
  const std::shared_ptr<metrics::AnswerMetrics> metrics_;
  AnswerCache cache_;
  SharedComputations computations_;
};

}  // namespace answers
