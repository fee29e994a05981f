#include "logging/fileSink.h"

#include <string_view>

#include "absl/strings/str_cat.h"

namespace logging {

FileSink::FileSink(RotatingFileOptions options, FILE* failures, size_t max_pending_bytes)
    : file_(std::move(options)), failures_(failures), max_pending_bytes_(max_pending_bytes) {
  thread_ = std::thread(&FileSink::Run, this);
}

FileSink::~FileSink() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  work_.notify_all();
  thread_.join();
}

void FileSink::Write(const Record& record) {
  // Formatting happens before the lock is taken, so threads only queue for the hand-over.
  std::string line = formatter_.Format(record);
  std::unique_lock lock(mu_);
  // A line is let in when the queue is empty, however long: it would never fit otherwise.
  progress_.wait(lock, [&] {
    return pending_.empty() || pending_bytes_ + line.size() <= max_pending_bytes_;
  });
  pending_bytes_ += line.size();
  pending_.push_back(std::move(line));
  uint64_t mine = ++handed_over_;
  if (writer_idle_) work_.notify_one();
  if (record.level <= Level::kError) progress_.wait(lock, [&] { return written_ >= mine; });
}

void FileSink::Flush() {
  std::unique_lock lock(mu_);
  uint64_t target = handed_over_;
  progress_.wait(lock, [&] { return written_ >= target; });
}

void FileSink::Run() {
  std::vector<std::string> batch;
  std::vector<std::string_view> views;
  std::unique_lock lock(mu_);
  while (true) {
    writer_idle_ = true;
    work_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    writer_idle_ = false;
    if (pending_.empty()) return;  // stopping, and everything is written
    batch.swap(pending_);
    pending_bytes_ = 0;
    lock.unlock();
    progress_.notify_all();  // room for waiting writers while this batch is written

    views.assign(batch.begin(), batch.end());
    absl::Status status = file_.Write(views);
    if (status.ok()) {
      failing_ = false;
    } else if (!failing_) {
      failing_ = true;
      Announce(status);
    }

    lock.lock();
    written_ += batch.size();
    batch.clear();
    progress_.notify_all();
  }
}

void FileSink::Announce(const absl::Status& status) {
  std::string line = absl::StrCat("Log records are being lost: ", status.message(), "\n");
  std::fwrite(line.data(), 1, line.size(), failures_);
  std::fflush(failures_);
}

}  // namespace logging
