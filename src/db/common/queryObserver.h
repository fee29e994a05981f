// An optional watcher of the queries a pool runs: the service counts queries, errors and their
// time through it without the database clients knowing what is done with the figures. A pool
// without one runs exactly the same.
//
// Set once at start-up, before any query runs; QueryEnded is then called from every querying
// thread at once, so an observer must be thread-safe and quick.
#pragma once

#include <chrono>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/common/statusOf.h"

namespace db {

class QueryObserver {
 public:
  virtual ~QueryObserver() = default;
  // One query has ended. `took` covers the whole call, a repeat on a fresh connection included;
  // `outcome` is what the caller receives.
  virtual void QueryEnded(std::chrono::steady_clock::duration took, const absl::Status& outcome) = 0;
};

// Runs `call` (returning absl::StatusOr<T>) and tells `observer`, when there is one, how long it
// took and how it ended.
template <class Call>
auto ObserveQuery(QueryObserver* observer, const Call& call) -> decltype(call()) {
  if (observer == nullptr) return call();
  const auto start = std::chrono::steady_clock::now();
  auto result = call();
  observer->QueryEnded(std::chrono::steady_clock::now() - start, StatusOf(result));
  return result;
}

}  // namespace db
