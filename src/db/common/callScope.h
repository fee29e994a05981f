// Whether the call being served on this thread is still wanted by anyone. A face of the service
// opens a CallScope around each call with a check that knows whether the caller still waits for
// the answer (it has not cancelled, its deadline has not passed); the pools ask StillWanted()
// before each query, so a call whose caller has gone stops at its next query instead of running
// the rest of its queries for nobody.
//
// Scopes belong to threads: a call runs on one thread, so the pools find the call they work for
// without it being passed down through every layer. A call that runs some queries on helper
// threads gives each helper a scope that asks the call's own (ShareCurrentScope). A thread without a scope (start-up, command-line tools, background probes, tests) is
// always wanted. Scopes nest: the innermost is current, and it is wanted only while every scope
// around it is too.
#pragma once

#include <functional>

#include "absl/status/status.h"

namespace db {

class CallScope {
 public:
  // OK while the call is wanted, else why not (CANCELLED, DEADLINE_EXCEEDED): the status the
  // call then ends with. Asked on the scope's own thread, before each query; must be quick.
  using Check = std::function<absl::Status()>;

  // Makes this scope the calling thread's current one until it is destroyed. An empty check
  // adds no condition of its own.
  // REQUIRES: destroyed on the thread that made it, after the scopes made inside it (a local
  // variable does both).
  explicit CallScope(Check check);
  // A scope that does not ask the scopes around it: for work that the calling thread does for
  // several callers at once (an answer shared by identical calls), which must go on while any of
  // them still waits, even when the caller whose thread it is has gone. Its check asks them all.
  struct Detached {};
  CallScope(Check check, Detached);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  // Why the call was stopped, or OK while it has not been. A call once unwanted stays so: the
  // check is not asked again, and every later query is refused with the same status.
  const absl::Status& Stopped() const { return stopped_; }

 private:
  friend absl::Status StillWanted();
  friend CallScope::Check ShareCurrentScope();
  absl::Status Ask();

  const Check check_;
  CallScope* const outer_;
  const bool detached_ = false;
  absl::Status stopped_;
};

// A check for the scopes of helper threads that asks the calling thread's current scope (always
// OK when it has none), one helper at a time: a helper's refused query stops the call itself,
// as the call's own query would. The check may be copied to any number of helpers.
// REQUIRES: the calling thread keeps its scopes and asks none of them itself until the last
// helper has finished with the check (it waits for its helpers).
CallScope::Check ShareCurrentScope();

// OK when the calling thread has no scope or its call is still wanted; otherwise the status
// that stopped the call. Thread-safe: each thread sees only its own scopes.
absl::Status StillWanted();

}  // namespace db
