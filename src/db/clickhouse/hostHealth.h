// Which hosts of one pool have lately failed to answer, and the order in which a new connection
// tries them.
//
// A host that refused, timed out or failed its handshake is tried after the others until its
// back-off runs out, so new connections do not each pay its time-out. Then one attempt, and only
// one, is handed the host in its configured place again; if that fails too the back-off doubles,
// up to a limit. The back-off grows only on such a retry: calls that were already under way when
// the host went down fail on it together, and that is one failure, not many.
//
// The configured order is never changed for a host that answers, so with a healthy main host
// every connection goes to the main host. When every host is in back-off, all are still tried,
// the one that failed longest ago first: failing without trying would turn a short outage of all
// hosts into a long one.
//
// Thread-safe. Time is passed in, so the logic is tested without waiting.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "db/clickhouse/settings.h"

namespace db::clickhouse {

class HostHealth {
 public:
  using Clock = std::chrono::steady_clock;

  HostHealth(size_t hosts, HostBackoff backoff);

  // The hosts (as indexes into the configured list) in the order one attempt should try them.
  // A host whose back-off has run out is given to this attempt alone, in its configured place.
  std::vector<size_t> Order(Clock::time_point now);
  // Records that `host` did not answer. True when it was answering before: the caller reports it.
  bool Failed(size_t host, Clock::time_point now);
  // Records that `host` answered. True when it had been failing: the caller reports it.
  bool Answered(size_t host);

 private:
  struct Host {
    bool failing = false;
    bool retrying = false;   // handed to one attempt after its back-off ran out
    int failures = 0;        // consecutive failed retries since it was first marked, plus one
    Clock::time_point retry_at;
    Clock::time_point last_failure;
  };

  Clock::duration Backoff(int failures) const;

  const HostBackoff backoff_;
  std::mutex mu_;
  std::vector<Host> hosts_ ABSL_GUARDED_BY(mu_);
};

}  // namespace db::clickhouse
