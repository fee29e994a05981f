// The status of a result whether it is a plain Status or a StatusOr, for code written once for
// both kinds of result.
#pragma once

#include "absl/status/status.h"
#include "absl/status/statusor.h"

namespace db {

inline const absl::Status& StatusOf(const absl::Status& status) { return status; }

template <class T>
const absl::Status& StatusOf(const absl::StatusOr<T>& result) {
  return result.status();
}

}  // namespace db
