// Every user of one call once, numbered in the order first seen (0, 1, ...). A month of a large
// network has hundreds of thousands of users: their texts are kept end to end in one buffer and
// found through a table of their numbers, a few dozen bytes a user where a map of string pairs
// takes well over a hundred. Changing it is not thread-safe; reading it from several threads at
// once is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "absl/container/flat_hash_set.h"
#include "dao/mixed/userKey.h"

namespace dao {

class UserTable {
 public:
  UserTable();
  // Moving keeps the texts where they are, which the table's hash and comparison read.
  UserTable(UserTable&&) noexcept = default;
  UserTable& operator=(UserTable&&) noexcept = default;
  UserTable(const UserTable&) = delete;
  UserTable& operator=(const UserTable&) = delete;

  // The number of `user`, numbering it when it is new.
  uint32_t Number(KeyView user);
  std::optional<uint32_t> Find(KeyView user) const;
  // The user with `number`; valid until the next Number of a new user.
  KeyView operator[](uint32_t number) const { return texts_->At(number); }
  size_t size() const { return texts_->ends.size() / 2; }
  bool empty() const { return texts_->ends.empty(); }

 private:
  // The name and then the domain of every user, with where each ends in `text`.
  struct Texts {
    std::string text;
    std::vector<size_t> ends;  // 2n: end of user n's name, 2n + 1: end of its domain
    KeyView At(uint32_t number) const;
  };
  // Numbers are hashed and compared by the texts they stand for, so a view finds its number.
  struct Hash {
    using is_transparent = void;
    const Texts* texts;
    size_t operator()(uint32_t number) const { return (*this)(texts->At(number)); }
    size_t operator()(KeyView user) const;
  };
  struct Equal {
    using is_transparent = void;
    const Texts* texts;
    KeyView view(uint32_t number) const { return texts->At(number); }
    KeyView view(KeyView user) const { return user; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return view(a) == view(b);
    }
  };

  std::unique_ptr<Texts> texts_;  // before numbers_, whose hash and comparison point into it
  absl::flat_hash_set<uint32_t, Hash, Equal> numbers_;
};

}  // namespace dao
