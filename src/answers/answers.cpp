/*
 * Puts a cache in front of shared computations: a call looks in the cache, then joins or starts a
 * computation, and a good result is stored on the way out. Either step can be switched off by the
 * settings.
 */
#include "answers/answers.h"

#include <algorithm>

#include "db/common/callScope.h"
#include "logging/logging.h"

namespace answers {

Answers::Answers(Settings settings, std::shared_ptr<metrics::AnswerMetrics> metrics)
    : settings_(settings),
      metrics_(std::move(metrics)),
      cache_(static_cast<size_t>(std::max(settings.answerCacheMegabytes, 0)) * 1024 * 1024) {
  if (metrics_) metrics_->WatchCache([this] { return cache_.Bytes(); }, [this] { return cache_.Count(); });
}

std::chrono::seconds Answers::Lifetime(bool live) const {
  // With 60 seconds in general and 5 for live answers, a live one gets 5; a negative setting ends
  // up as 0 below.
  const int32_t seconds = live ? std::min(settings_.answerCacheSeconds, settings_.liveAnswerCacheSeconds)
                               : settings_.answerCacheSeconds;
  return std::chrono::seconds(std::max(seconds, 0));
}

absl::StatusOr<std::string> Answers::Answer(std::string_view method, const std::string& key, bool live,
                                            const std::function<absl::StatusOr<std::string>()>& compute) {
  const std::chrono::seconds lifetime = Lifetime(live);
  const bool cached = lifetime.count() > 0;
  if (cached) {
    if (std::optional<std::string> kept = cache_.Find(key, AnswerCache::Clock::now())) {
      if (metrics_) metrics_->Hit(method);
      logging::Debug("Answer reused from the cache", {{"method", method}});
      return *std::move(kept);
    }
    if (metrics_) metrics_->Miss(method);
  }
  // Kept before any identical call in flight is told, so that a call coming in between finds it.
  auto computeAndKeep = [&]() -> absl::StatusOr<std::string> {
    absl::StatusOr<std::string> answer = compute();
    if (cached && answer.ok()) {
      // The clock is read again after computing, so a slow computation does not use up the
      // answer's lifetime.
      const AnswerCache::Clock::time_point now = AnswerCache::Clock::now();
      cache_.Store(key, *answer, now + lifetime, now);
    }
    return answer;
  };
  if (!settings_.shareIdenticalCalls) return computeAndKeep();

  SharedComputations::Outcome outcome = computations_.Run(key, db::ShareCurrentScope(), computeAndKeep);
  // A joined call ran no computation of its own, yet with caching on it has already been counted
  // as a miss.
  if (outcome.joined) {
    if (metrics_) metrics_->Shared(method);
    logging::Debug("Answer shared with an identical call in flight", {{"method", method}});
  }
  return std::move(outcome.answer);
}

}  // namespace answers
