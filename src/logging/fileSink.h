// The log-file output: each record as a PlainFormatter line appended to a RotatingFile.
//
// Thread-safe. Writers format their line and hand it to the sink's own writer thread, which
// writes everything handed over meanwhile with one system call: a system call per record
// would cap the file at the rate the kernel accepts small writes. Order is kept and lines never
// interleave. Records at error level and more severe are in the file before Write returns, so
// the last words before a crash or an exit are not lost; less severe ones follow within one
// write of the writer thread. When more than `max_pending_bytes` wait, writers wait too.
//
// A batch the file refuses is lost for this output only; the first failure after a success is
// announced on `failures` (standard error), so a full disk is seen without one line per record.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "logging/logging.h"
#include "logging/plainFormatter.h"
#include "logging/rotatingFile.h"

namespace logging {

class FileSink : public Sink {
 public:
  // `failures` must outlive the sink.
  explicit FileSink(RotatingFileOptions options, FILE* failures = stderr,
                    size_t max_pending_bytes = 8 << 20);
  // Writes what is pending, then stops the writer thread.
  ~FileSink() override;

  void Write(const Record& record) override;
  // Returns once every record handed over before the call has been written (or lost).
  void Flush() override;

  RotatingFile& file() { return file_; }

 private:
  void Run();
  void Announce(const absl::Status& status);

  PlainFormatter formatter_;
  RotatingFile file_;
  FILE* const failures_;
  const size_t max_pending_bytes_;

  std::mutex mu_;
  std::condition_variable work_;      // the writer thread waits for lines
  std::condition_variable progress_;  // writers wait for room or for their line to be written
  std::vector<std::string> pending_ ABSL_GUARDED_BY(mu_);
  size_t pending_bytes_ ABSL_GUARDED_BY(mu_) = 0;
  uint64_t handed_over_ ABSL_GUARDED_BY(mu_) = 0;  // lines ever handed over
  uint64_t written_ ABSL_GUARDED_BY(mu_) = 0;      // lines ever written or lost
  bool stopping_ ABSL_GUARDED_BY(mu_) = false;
  bool writer_idle_ ABSL_GUARDED_BY(mu_) = false;  // signalling a busy writer is wasted
  bool failing_ = false;              // used by the writer thread only
  std::thread thread_;
};

}  // namespace logging
