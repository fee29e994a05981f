#include "db/common/callScope.h"

#include <memory>
#include <mutex>
#include <utility>

namespace db {
namespace {

// The innermost scope open on this thread. Each scope puts back the one it found when it ends,
// so this never points at a scope that has gone.
thread_local CallScope* current = nullptr;

}  // namespace

CallScope::CallScope(Check check) : check_(std::move(check)), outer_(current) { current = this; }

CallScope::CallScope(Check check, Detached) : check_(std::move(check)), outer_(current), detached_(true) {
  current = this;
}

CallScope::~CallScope() { current = outer_; }

absl::Status CallScope::Ask() {
  if (!stopped_.ok()) return stopped_;
  stopped_ = outer_ != nullptr && !detached_ ? outer_->Ask() : absl::OkStatus();
  if (stopped_.ok() && check_) stopped_ = check_();
  return stopped_;
}

CallScope::Check ShareCurrentScope() {
  CallScope* scope = current;
  if (scope == nullptr) return {};
  auto mu = std::make_shared<std::mutex>();
  return [scope, mu]() -> absl::Status {
    std::lock_guard lock(*mu);
    return scope->Ask();
  };
}

absl::Status StillWanted() { return current == nullptr ? absl::OkStatus() : current->Ask(); }

}  // namespace db
