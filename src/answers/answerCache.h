// Answers kept for reuse: each under its key until its own expiry, in at most a fixed number of
// bytes, the least recently used going first when a new answer needs the room. Thread-safe.
//
// An entry is charged for its key, its answer and a fixed overhead for the bookkeeping, so that
// many small answers cannot hold much more memory than the bound says.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "absl/base/thread_annotations.h"

namespace answers {

class AnswerCache {
 public:
  using Clock = std::chrono::steady_clock;

  // What one entry costs beyond its key and answer: list and hash nodes, string headers.
  static constexpr size_t kEntryOverhead = 160;

  explicit AnswerCache(size_t maxBytes) : maxBytes_(maxBytes) {}

  // The answer under `key` unless it has expired by `now`, which also makes it the most
  // recently used. An expired answer is dropped.
  std::optional<std::string> Find(std::string_view key, Clock::time_point now);

  // Keeps `answer` under `key` until `expires`, in place of any answer there. An answer that
  // alone would not fit is not kept. Expired answers, then the least recently used, make room.
  void Store(std::string key, std::string answer, Clock::time_point expires, Clock::time_point now);

  size_t Bytes() const;
  size_t Count() const;

 private:
  struct Entry {
    std::string key;
    std::string answer;
    Clock::time_point expires;
    size_t Cost() const { return key.size() + answer.size() + kEntryOverhead; }
  };
  using Entries = std::list<Entry>;  // most recently used first

  void Erase(Entries::iterator entry) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_);

  const size_t maxBytes_;
  mutable std::mutex mu_;
  Entries entries_ ABSL_GUARDED_BY(mu_);
  // Keys view the key strings of the entries, which stay put while the entry lives.
  std::unordered_map<std::string_view, Entries::iterator> byKey_ ABSL_GUARDED_BY(mu_);
  size_t bytes_ ABSL_GUARDED_BY(mu_) = 0;
};

}  // namespace answers
