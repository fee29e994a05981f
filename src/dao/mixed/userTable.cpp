/*
 * Keeps all names and domains back to back in one string, while the hash set holds only numbers
 * and reaches the texts through a pointer.
 */
#include "dao/mixed/userTable.h"

#include <utility>

#include "absl/hash/hash.h"

namespace dao {

UserTable::UserTable()
    : texts_(std::make_unique<Texts>()), numbers_(0, Hash{texts_.get()}, Equal{texts_.get()}) {}

// Each user has two end offsets. After ann/x and bob/y the ends are 3, 4, 7, 8, so user 1 begins
// at 4.
KeyView UserTable::Texts::At(uint32_t number) const {
  const size_t begin = number == 0 ? 0 : ends[2 * size_t{number} - 1];
  const size_t middle = ends[2 * size_t{number}];
  const size_t end = ends[2 * size_t{number} + 1];
  const std::string_view all(text);
  return KeyView{all.substr(begin, middle - begin), all.substr(middle, end - middle)};
}

size_t UserTable::Hash::operator()(KeyView user) const {
  return absl::Hash<std::pair<std::string_view, std::string_view>>()({user.U, user.D});
}

uint32_t UserTable::Number(KeyView user) {
  if (auto it = numbers_.find(user); it != numbers_.end()) return *it;
  const uint32_t number = static_cast<uint32_t>(size());
  texts_->text.append(user.U);
  texts_->ends.push_back(texts_->text.size());
  texts_->text.append(user.D);
  texts_->ends.push_back(texts_->text.size());
  // Inserted after its texts, because the set hashes and compares a number by them.
  numbers_.insert(number);
  return number;
}

std::optional<uint32_t> UserTable::Find(KeyView user) const {
  auto it = numbers_.find(user);
  if (it == numbers_.end()) return std::nullopt;
  return *it;
}

}  // namespace dao
