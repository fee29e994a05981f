/*
 * Keeps a list in order of use and a hash map from key to list position, both under one mutex;
 * removals go through Erase, which keeps list, map and byte count in step.
 */
#include "answers/answerCache.h"

#include <utility>

namespace answers {

std::optional<std::string> AnswerCache::Find(std::string_view key, Clock::time_point now) {
  std::lock_guard lock(mu_);
  auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  Entries::iterator entry = found->second;
  if (entry->expires <= now) {
    Erase(entry);
    return std::nullopt;
  }
  // Splicing relinks the node without moving it, so the iterator and key view in the map stay
  // valid.
  entries_.splice(entries_.begin(), entries_, entry);
  return entry->answer;
}

void AnswerCache::Store(std::string key, std::string answer, Clock::time_point expires, Clock::time_point now) {
  Entry added{std::move(key), std::move(answer), expires};
  const size_t cost = added.Cost();
  std::lock_guard lock(mu_);
  // The old answer goes even if the new one is then refused.
  if (auto old = byKey_.find(added.key); old != byKey_.end()) Erase(old->second);
  if (cost > maxBytes_ || expires <= now) return;
  // Expired answers go first, wherever they stand; then the least recently used.
  if (bytes_ + cost > maxBytes_) {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
      auto next = std::next(entry);
      if (entry->expires <= now) Erase(entry);
      entry = next;
    }
  }
  while (bytes_ + cost > maxBytes_) Erase(std::prev(entries_.end()));
  entries_.push_front(std::move(added));
  byKey_.emplace(entries_.front().key, entries_.begin());
  bytes_ += cost;
}

size_t AnswerCache::Bytes() const {
  std::lock_guard lock(mu_);
  return bytes_;
}

size_t AnswerCache::Count() const {
  std::lock_guard lock(mu_);
  return entries_.size();
}

void AnswerCache::Erase(Entries::iterator entry) {
  bytes_ -= entry->Cost();
  // The map goes first: its key views the string that the list erase destroys.
  byKey_.erase(entry->key);
  entries_.erase(entry);
}

}  // namespace answers
