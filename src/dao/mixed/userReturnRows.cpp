#include "dao/mixed/userReturnRows.h"

namespace dao {

uint32_t UserReturnRows::NumberUser(Key user) {
  auto [it, inserted] = userNumbers_.try_emplace(std::move(user), static_cast<uint32_t>(users_.size()));
  if (inserted) users_.push_back(&it->first);
  return it->second;
}

uint32_t UserReturnRows::NumberLabel(std::string_view label) {
  auto it = labelNumbers_.find(label);
  if (it != labelNumbers_.end()) return it->second;
  it = labelNumbers_.emplace(std::string(label), static_cast<uint32_t>(labels_.size())).first;
  labels_.push_back(&it->first);
  return it->second;
}

std::optional<uint32_t> UserReturnRows::FindUser(const Key& user) const {
  auto it = userNumbers_.find(user);
  if (it == userNumbers_.end()) return std::nullopt;
  return it->second;
}

}  // namespace dao
