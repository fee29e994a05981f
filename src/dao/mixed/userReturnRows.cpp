/*
 * Gives each distinct label the count of labels numbered before it, so a repeated label gets its
 * first number back.
 */
#include "dao/mixed/userReturnRows.h"

namespace dao {

uint32_t UserReturnRows::NumberLabel(std::string_view label) {
  auto it = labelNumbers_.find(label);
  if (it != labelNumbers_.end()) return it->second;
  it = labelNumbers_.emplace(std::string(label), static_cast<uint32_t>(labels_.size())).first;
  labels_.push_back(&it->first);
  return it->second;
}

}  // namespace dao
