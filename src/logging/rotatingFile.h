// A log file that is moved aside before a write would make it exceed its size limit.
//
// The file is opened for appending, created with its directory when missing; files this writer
// creates are readable by the owner only, because log lines carry request data. A rotated file
// is renamed in place to "<stem>-YYYY-MM-DDThh-mm-ss.mmm<ext>" (UTC; the next free millisecond
// when that name is taken), and a fresh file is started. After each rotation a background thread deletes rotated files beyond the age and
// count limits and, when asked, gzips the rest to "<name>.gz".
//
// Thread-safe: Write may be called from many threads; each call's bytes stay contiguous.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <span>
#include <thread>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "absl/status/status.h"

namespace logging {

struct RotatingFileOptions {
  std::string path;
  // Size limit in units of `size_unit` bytes; 0 (or less) means 100 units.
  int64_t max_size = 0;
  // Rotated files older than this many days are deleted; 0 (or less) keeps them regardless of age.
  int max_age_days = 0;
  // Only the newest this many rotated files are kept; 0 (or less) keeps them all.
  int max_backups = 0;
  bool compress = false;
  // Megabytes in production; tests shrink the unit so that rotation needs only a few bytes.
  int64_t size_unit = 1 << 20;
  // Names rotated files and judges their age; tests step it by hand.
  std::function<std::chrono::system_clock::time_point()> now = std::chrono::system_clock::now;
  // Told about failures no caller is waiting for: a rename that kept the file from rotating, a
  // backup that could not be compressed or deleted. Called without any lock of this writer held.
  // Default: one line on standard error.
  std::function<void(const absl::Status&)> report;
};

class RotatingFile {
 public:
  explicit RotatingFile(RotatingFileOptions options);
  // Finishes the background work already asked for.
  ~RotatingFile();

  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  // Appends `data` whole, rotating first when it would not fit. An error means the data did
  // not reach the file; the next call tries again, reopening the file if needed. When the file
  // cannot be moved aside, writing goes on into it past the limit (reported through `report`):
  // an oversized file is better than lost records.
  absl::Status Write(std::string_view data);
  // Appends several records, each kept whole in one file, with one system call per run of
  // records that fit. An error means the records from the failed one on were not written.
  absl::Status Write(std::span<const std::string_view> records);

  // Blocks until the background work of every rotation so far is done.
  void WaitForMaintenance();

  // The rotated name the current file would get at `time`.
  std::string BackupName(std::chrono::system_clock::time_point time) const;

 private:
  absl::Status WriteLocked(std::span<const std::string_view> records,
                           std::vector<absl::Status>& unreported);
  absl::Status AppendLocked(std::string_view data);
  absl::Status OpenLocked();
  absl::Status RotateLocked();
  absl::Status MoveAside(std::chrono::system_clock::time_point time);
  void MaintenanceLoop();
  void Maintain();
  void Report(const absl::Status& status);

  const RotatingFileOptions options_;
  const int64_t max_bytes_;
  const std::string dir_;
  const std::string stem_;  // file name without extension
  const std::string ext_;   // extension with its dot, or empty

  std::mutex mu_;
  int fd_ ABSL_GUARDED_BY(mu_) = -1;
  int64_t size_ ABSL_GUARDED_BY(mu_) = 0;
  // Size past which the next write rotates: max_bytes_, raised by another max_bytes_ after a
  // failed rotation so that a folder refusing renames is not retried on every record.
  int64_t limit_ ABSL_GUARDED_BY(mu_) = 0;

  std::mutex maintenance_mu_;
  std::condition_variable maintenance_cv_;
  uint64_t maintenance_requested_ ABSL_GUARDED_BY(maintenance_mu_) = 0;
  uint64_t maintenance_done_ ABSL_GUARDED_BY(maintenance_mu_) = 0;
  bool stopping_ ABSL_GUARDED_BY(maintenance_mu_) = false;
  std::thread maintenance_thread_;      // started at the first rotation
};

}  // namespace logging
