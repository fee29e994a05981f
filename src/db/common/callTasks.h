// A call's independent queries side by side. Some calls send several queries that do not need
// each other's answers (a count and a page, eight counts and an aggregate); run one after
// another they cost the sum of their times, run side by side about the slowest one.
//
// RunSideBySide keeps everything else as it is when the queries run one after another: the
// call fails with the first failure in the list's order, the log records are written in the
// list's order as if the tasks had run one after another (those of tasks after the first failure
// are dropped, as such tasks would not have run), and a call whose caller has gone stops each
// task at its next query. Each task takes its own pooled connection from the pools as usual.
#pragma once

#include <functional>
#include <vector>

#include "absl/status/status.h"

namespace db {

// One piece of a call's work: typically one query whose answer the task stores in a place its
// caller owns. OK, or the failure that ends the call.
using CallTask = std::function<absl::Status()>;

// Runs every task, at most `parallelism` at once, each on a helper thread while the calling
// thread waits; returns OK or the failure of the first task in list order that failed. A
// `parallelism` of 1 or less, or a single task, runs the tasks on the calling thread one after
// another, stopping at the first failure, exactly as a plain loop would.
//
// Once a task has failed, tasks later in the list are not started, and those running are
// refused their next query; their results are to be dropped by the caller, whose answer is the
// failure anyway. A helper's query refused because the caller has gone stops the call's own
// scope too (see ShareCurrentScope), so the call ends as any stopped call does.
absl::Status RunSideBySide(const std::vector<CallTask>& tasks, int parallelism);

}  // namespace db
