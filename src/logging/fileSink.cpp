#include "logging/fileSink.h"

#include <string>

#include "absl/strings/str_cat.h"

namespace logging {

FileSink::FileSink(RotatingFileOptions options, FILE* failures)
    : file_(std::move(options)), failures_(failures) {}

void FileSink::Write(const Record& record) {
  // Formatting happens before the file's lock is taken, so threads only queue for the write.
  absl::Status status = file_.Write(formatter_.Format(record));
  if (status.ok()) {
    // Read first: a store on every record would bounce the cache line between writer threads.
    if (failing_.load(std::memory_order_relaxed)) failing_.store(false, std::memory_order_relaxed);
    return;
  }
  if (!failing_.exchange(true)) {
    std::string line =
        absl::StrCat("Log records are being lost: ", status.message(), "\n");
    std::fwrite(line.data(), 1, line.size(), failures_);
    std::fflush(failures_);
  }
}

}  // namespace logging
