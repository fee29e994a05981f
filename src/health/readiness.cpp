/*
 * Pings the watched databases side by side and reports one state for each, in the order they were
 * given. Check starts the probes, collects their answers against a common deadline and passes each
 * result to LogChange, which keeps the last outcome under a mutex so that only changes are logged.
 */
#include "health/readiness.h"

#include "absl/strings/str_cat.h"
#include "logging/logging.h"

namespace health {

Readiness::Readiness(std::vector<Dependency> dependencies, std::chrono::milliseconds timeout) : timeout_(timeout) {
  for (Dependency& d : dependencies) {
    watched_.push_back(Watched{std::move(d.name), std::make_unique<TimedProbe>(std::move(d.ping))});
  }
  answered_.assign(watched_.size(), true);
}

std::vector<DependencyState> Readiness::Check() {
  // One deadline serves all probes: with a time-out of 2000 ms, two silent databases hold the call
  // for about 2000 ms, not 4000.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (Watched& w : watched_) w.probe->Start();
  std::vector<DependencyState> states;
  for (size_t i = 0; i < watched_.size(); ++i) {
    const Watched& w = watched_[i];
    absl::Status status = w.probe->Await(deadline);
    if (absl::IsDeadlineExceeded(status)) {
      status = absl::DeadlineExceededError(absl::StrCat("did not answer within ", timeout_.count(), " ms"));
    }
    // Must come before the next line, which moves status away.
    LogChange(i, status);
    states.push_back({w.name, std::move(status)});
  }
  return states;
}

void Readiness::LogChange(size_t i, const absl::Status& status) {
  const Watched& watched = watched_[i];
  std::lock_guard lock(mu_);
  if (answered_[i] == status.ok()) return;
  answered_[i] = status.ok();
  if (status.ok()) {
    logging::Info("Database answers again; the service is ready", {{"database", watched.name}});
  } else {
    logging::Warning("Database does not answer; the service is not ready",
                     {{"database", watched.name}, {"err", status}});
  }
}

bool AllReady(const std::vector<DependencyState>& states) {
  // An empty list counts as ready.
  for (const DependencyState& s : states) {
    if (!s.status.ok()) return false;
  }
  return true;
}

std::string DescribeStates(const std::vector<DependencyState>& states) {
  std::string text;
  for (const DependencyState& s : states) {
    absl::StrAppend(&text, s.name, ": ", s.status.ok() ? "ok" : s.status.message(), "\n");
  }
  return text;
}

}  // namespace health
