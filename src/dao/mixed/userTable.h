// Every user of one call once, numbered in the order first seen (0, 1, ...): a month of a large
// network has hundreds of thousands of them, kept as text::TextNumbers keeps texts, a few dozen
// bytes a user where a map of string pairs takes well over a hundred. Changing it is not
// thread-safe; reading it from several threads at once is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "dao/mixed/userKey.h"
#include "text/textNumbers.h"

namespace dao {

class UserTable {
 public:
  // The number of `user`, numbering it when it is new.
  uint32_t Number(KeyView user) { return users_.Number({user.U, user.D}); }
  std::optional<uint32_t> Find(KeyView user) const { return users_.Find({user.U, user.D}); }
  // The user with `number`; valid until the next Number of a new user.
  KeyView operator[](uint32_t number) const {
    const auto user = users_[number];
    return KeyView(user[0], user[1]);
  }
  size_t size() const { return users_.size(); }
  bool empty() const { return users_.empty(); }

 private:
  text::TextNumbers<2> users_;  // name, domain
};

}  // namespace dao
