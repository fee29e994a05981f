#include "db/common/callTasks.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

#include "db/common/callScope.h"
#include "logging/logging.h"

namespace db {
namespace {

absl::Status RunInOrder(const std::vector<CallTask>& tasks) {
  for (const CallTask& task : tasks) {
    if (absl::Status status = task(); !status.ok()) return status;
  }
  return absl::OkStatus();
}

// What the helpers share. Tasks are handed out in list order, so when task k fails every task
// not yet started comes after it and is not needed.
struct Group {
  const std::vector<CallTask>& tasks;
  const CallScope::Check caller;
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstFailed;
  std::vector<absl::Status> statuses;
  std::vector<std::vector<logging::Record>> records;

  Group(const std::vector<CallTask>& t, CallScope::Check c)
      : tasks(t), caller(std::move(c)), firstFailed(t.size()), statuses(t.size()), records(t.size()) {}

  void Failed(size_t index) {
    size_t seen = firstFailed.load();
    while (index < seen && !firstFailed.compare_exchange_weak(seen, index)) {
    }
  }

  void Work() {
    for (size_t i = next.fetch_add(1); i < tasks.size() && i < firstFailed.load(); i = next.fetch_add(1)) {
      // A task after a failed one is not wanted any more; one before it still is, as it may
      // hold the failure the call ends with.
      CallScope scope([this, i]() -> absl::Status {
        if (firstFailed.load() < i) return absl::CancelledError("an earlier query of the call failed");
        return caller ? caller() : absl::OkStatus();
      });
      logging::Hold hold;
      statuses[i] = tasks[i]();
      records[i] = hold.Take();
      if (!statuses[i].ok()) Failed(i);
    }
  }
};

}  // namespace

absl::Status RunSideBySide(const std::vector<CallTask>& tasks, int parallelism) {
  if (parallelism <= 1 || tasks.size() <= 1) return RunInOrder(tasks);

  Group group(tasks, ShareCurrentScope());
  std::vector<std::thread> helpers;
  const size_t wanted = std::min(tasks.size(), static_cast<size_t>(parallelism));
  for (size_t i = 0; i < wanted; ++i) {
    try {
      helpers.emplace_back([&group] { group.Work(); });
    } catch (const std::system_error&) {
      break;  // fewer helpers share the tasks
    }
  }
  if (helpers.empty()) return RunInOrder(tasks);
  for (std::thread& helper : helpers) helper.join();

  for (size_t i = 0; i < tasks.size(); ++i) {
    for (logging::Record& record : group.records[i]) logging::Write(std::move(record));
    if (!group.statuses[i].ok()) return group.statuses[i];
  }
  return absl::OkStatus();
}

}  // namespace db
