// Each distinct text, or tuple of `Parts` texts, once, numbered in the order first seen (0, 1,
// ...): for results that repeat a few hundred thousand distinct values millions of times (user
// names, domains, labels). The texts lie end to end in one buffer and are found through a hash
// set of their numbers, which hashes and compares the texts a number stands for, so a lookup
// needs no copy and an entry costs a few bytes beside its texts. Changing it is not
// thread-safe; reading it from several threads at once is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "absl/container/flat_hash_set.h"
#include "absl/hash/hash.h"

namespace text {

template <size_t Parts>
class TextNumbers {
 public:
  using Entry = std::array<std::string_view, Parts>;
  // Numbers stay below this, so that callers may keep it as a mark of their own.
  static constexpr size_t kMaxEntries = std::numeric_limits<uint32_t>::max();

  TextNumbers() : texts_(std::make_unique<Texts>()), numbers_(0, Hash{texts_.get()}, Equal{texts_.get()}) {}
  // Moving keeps the texts where they are, which the set's hash and comparison read.
  TextNumbers(TextNumbers&&) noexcept = default;
  TextNumbers& operator=(TextNumbers&&) noexcept = default;
  TextNumbers(const TextNumbers&) = delete;
  TextNumbers& operator=(const TextNumbers&) = delete;

  // The number of `entry`, numbering it when it is new. At most kMaxEntries entries: a caller
  // that may meet more checks size() first.
  uint32_t Number(const Entry& entry) {
    if (auto it = numbers_.find(entry); it != numbers_.end()) return *it;
    const auto number = static_cast<uint32_t>(size());
    for (std::string_view part : entry) {
      texts_->chars.append(part);
      texts_->ends.push_back(texts_->chars.size());
    }
    numbers_.insert(number);
    return number;
  }
  std::optional<uint32_t> Find(const Entry& entry) const {
    auto it = numbers_.find(entry);
    if (it == numbers_.end()) return std::nullopt;
    return *it;
  }
  // The entry with `number`; its views hold until the next Number of a new entry.
  Entry operator[](uint32_t number) const { return texts_->At(number); }
  size_t size() const { return texts_->ends.size() / Parts; }
  bool empty() const { return texts_->ends.empty(); }

 private:
  struct Texts {
    std::string chars;
    std::vector<size_t> ends;  // where each part of each entry ends in `chars`, entry by entry
    Entry At(uint32_t number) const {
      Entry entry;
      const size_t first = size_t{number} * Parts;
      size_t begin = first == 0 ? 0 : ends[first - 1];
      for (size_t i = 0; i < Parts; ++i) {
        entry[i] = std::string_view(chars).substr(begin, ends[first + i] - begin);
        begin = ends[first + i];
      }
      return entry;
    }
  };
  struct Hash {
    using is_transparent = void;
    const Texts* texts;
    size_t operator()(uint32_t number) const { return (*this)(texts->At(number)); }
    size_t operator()(const Entry& entry) const { return absl::HashOf(entry); }
  };
  struct Equal {
    using is_transparent = void;
    const Texts* texts;
    Entry view(uint32_t number) const { return texts->At(number); }
    const Entry& view(const Entry& entry) const { return entry; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return view(a) == view(b);
    }
  };

  std::unique_ptr<Texts> texts_;  // before numbers_, whose hash and comparison point into it
  absl::flat_hash_set<uint32_t, Hash, Equal> numbers_;
};

}  // namespace text
