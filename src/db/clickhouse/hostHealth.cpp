#include "db/clickhouse/hostHealth.h"

#include <algorithm>
#include <utility>

namespace db::clickhouse {
namespace {

// Enough doublings to reach any limit from any first back-off; keeps the count from growing
// without end on a host that stays down for months.
constexpr int kMaxFailures = 64;

}  // namespace

HostHealth::HostHealth(size_t hosts, HostBackoff backoff) : backoff_(backoff), hosts_(hosts) {}

HostHealth::Clock::duration HostHealth::Backoff(int failures) const {
  Clock::duration wait = backoff_.first;
  for (int i = 1; i < failures && wait < backoff_.longest; ++i) wait *= 2;
  return std::min<Clock::duration>(wait, backoff_.longest);
}

std::vector<size_t> HostHealth::Order(Clock::time_point now) {
  std::vector<size_t> order;
  std::vector<std::pair<Clock::time_point, size_t>> waiting;  // last failure, host
  std::lock_guard lock(mu_);
  for (size_t i = 0; i < hosts_.size(); ++i) {
    Host& h = hosts_[i];
    if (!h.failing) {
      order.push_back(i);
    } else if (now >= h.retry_at) {
      // Other attempts keep passing it over until this one has found out.
      h.retrying = true;
      h.retry_at = now + Backoff(h.failures);
      order.push_back(i);
    } else {
      waiting.emplace_back(h.last_failure, i);
    }
  }
  std::sort(waiting.begin(), waiting.end());
  for (const auto& [last_failure, i] : waiting) order.push_back(i);
  return order;
}

bool HostHealth::Failed(size_t host, Clock::time_point now) {
  std::lock_guard lock(mu_);
  Host& h = hosts_[host];
  bool was_answering = !h.failing;
  if (was_answering) {
    h.failures = 1;
  } else if (h.retrying) {
    h.failures = std::min(h.failures + 1, kMaxFailures);
  }
  h.failing = true;
  h.retrying = false;
  h.last_failure = now;
  h.retry_at = now + Backoff(h.failures);
  return was_answering;
}

bool HostHealth::Answered(size_t host) {
  std::lock_guard lock(mu_);
  bool was_failing = hosts_[host].failing;
  hosts_[host] = Host{};
  return was_failing;
}

}  // namespace db::clickhouse
