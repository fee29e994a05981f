/*
 * Appends records to one file and, when the next record would pass the limit, renames that file to
 * a stamped name and opens a fresh one. On the caller's thread and under mu_, WriteLocked gathers
 * records into runs, AppendLocked writes them, and RotateLocked closes, renames and reopens. A
 * successful rename raises maintenance_requested_, which wakes one background thread to delete
 * surplus backups and compress the rest. The two sides meet at the counters under maintenance_mu_,
 * which may be taken while mu_ is held but not the other way round.
 */
#include "logging/rotatingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"

namespace logging {
namespace {

using Clock = std::chrono::system_clock;

constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirMode = 0700;
// Date 10, "T" 1, time 8, fraction 4. Maintain cuts stamps out of file names by this length, so it
// must change together with FormatStamp.
constexpr size_t kStampLength = 23;  // YYYY-MM-DDThh-mm-ss.mmm
constexpr std::string_view kGzSuffix = ".gz";

absl::Status ErrnoError(std::string_view what, std::string_view path, int err) {
  return absl::UnknownError(absl::StrCat(std::string(what), " ", std::string(path), ": ", std::strerror(err)));
}

// "logs/app.log" gives "logs". "." and "/" are their own parents, which is what ends the recursion
// in MakeDirs.
std::string DirOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string BaseOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtOf(std::string_view base) {
  size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? "" : std::string(base.substr(dot));
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir == "/" ? "" : dir);
  path += '/';
  path += name;
  return path;
}

// mkdir -p: only the missing directories are created, each with kDirMode.
absl::Status MakeDirs(const std::string& dir) {
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? absl::OkStatus() : ErrnoError("create directory", dir, ENOTDIR);
  }
  std::string parent = DirOf(dir);
  if (parent != dir) {
    if (absl::Status s = MakeDirs(parent); !s.ok()) return s;
  }
  // EEXIST is accepted because another process may create the directory between the stat and this
  // call.
  if (::mkdir(dir.c_str(), kDirMode) != 0 && errno != EEXIST) {
    return ErrnoError("create directory", dir, errno);
  }
  return absl::OkStatus();
}

std::string FormatStamp(Clock::time_point time) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  int millis = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
  // -1, corrected to second -1 and 999.
  if (millis < 0) {
    millis += 1000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return absl::StrFormat("%04d-%02d-%02dT%02d-%02d-%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                         tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
}

// The time a rotated file's name records, or nothing when `stamp` is not one of ours.
std::optional<Clock::time_point> ParseStamp(std::string_view stamp) {
  if (stamp.size() != kStampLength) return std::nullopt;
  std::tm tm{};
  int millis = 0;
  std::string text(stamp);
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d-%2d-%2d.%3d", &tm.tm_year, &tm.tm_mon,
                  &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &millis) != 7) {
    return std::nullopt;
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC, matching gmtime_r in FormatStamp, and normalises impossible
  // dates: 2024-02-30 becomes 2024-03-01, which no longer prints as the stamp it came from.
  auto time = Clock::from_time_t(timegm(&tm)) + std::chrono::milliseconds(millis);
  // Rejects what sscanf lets through (signs, blanks, impossible dates).
  if (FormatStamp(time) != stamp) return std::nullopt;
  return time;
}

// One rotated file; `plain` and `gz` tell which forms exist (both after an interrupted
// compression).
struct Backup {
  Clock::time_point time;
  std::string plain;
  std::string gz;
};

// Replaces `from` with a compressed copy. The source is removed only after the copy is finished,
// and a failed copy is deleted, so an error leaves the plain backup for a later pass.
absl::Status Gzip(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrnoError("open", from, errno);
  // Truncation discards a partial copy left by an interrupted compression.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (out < 0) {
    // Saved first, since close may change errno.
    int err = errno;
    ::close(in);
    return ErrnoError("create", to, err);
  }
  // On success the gzFile takes over `out`, and gzclose closes it; only the failure branch closes
  // it directly.
  gzFile gz = gzdopen(out, "wb");
  if (gz == nullptr) {
    ::close(in);
    ::close(out);
    ::unlink(to.c_str());
    return absl::UnknownError(absl::StrCat("compress ", from, ": out of memory"));
  }
  absl::Status status;
  std::vector<char> buf(1 << 16);
  while (status.ok()) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) status = ErrnoError("read", from, errno);
    if (n <= 0) break;
    if (gzwrite(gz, buf.data(), static_cast<unsigned>(n)) != n) {
      int zerr = 0;
      status = absl::UnknownError(absl::StrCat("compress ", from, ": ", gzerror(gz, &zerr)));
    }
  }
  ::close(in);
  // gzclose writes out the last buffered data, so it can fail after every gzwrite succeeded. It
  // runs after an error too, to free the stream, but the earlier error is the one kept.
  if (gzclose(gz) != Z_OK && status.ok()) {
    status = absl::UnknownError(absl::StrCat("compress ", from, ": cannot finish ", to));
  }
  if (!status.ok()) {
    ::unlink(to.c_str());
    return status;
  }
  if (::unlink(from.c_str()) != 0) return ErrnoError("remove", from, errno);
  return absl::OkStatus();
}

}  // namespace

// Opens nothing; the first Write does. "logs/app.log" splits into "logs", "app" and ".log".
// options_ must stay the first member declared, because the others are computed from it.
RotatingFile::RotatingFile(RotatingFileOptions options)
    : options_(std::move(options)),
      max_bytes_((options_.max_size > 0 ? options_.max_size : 100) * options_.size_unit),
      dir_(DirOf(options_.path)),
      stem_([this] {
        std::string base = BaseOf(options_.path);
        return base.substr(0, base.size() - ExtOf(base).size());
      }()),
      ext_(ExtOf(BaseOf(options_.path))),
      limit_(max_bytes_) {}

RotatingFile::~RotatingFile() {
  {
    // Setting the flag under the lock keeps the thread from missing it between testing its
    // condition and falling asleep.
    std::lock_guard lock(maintenance_mu_);
    stopping_ = true;
  }
  maintenance_cv_.notify_all();
  if (maintenance_thread_.joinable()) maintenance_thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

std::string RotatingFile::BackupName(Clock::time_point time) const {
  return JoinPath(dir_, absl::StrCat(stem_, "-", FormatStamp(time), ext_));
}

absl::Status RotatingFile::OpenLocked() {
  if (absl::Status s = MakeDirs(dir_); !s.ok()) return s;
  int fd = ::open(options_.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) return ErrnoError("open", options_.path, errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return ErrnoError("stat", options_.path, err);
  }
  fd_ = fd;
  // Bytes already in an existing file count toward the limit.
  size_ = st.st_size;
  return absl::OkStatus();
}

// Moves `from` to the backup name for `time`, or for the next free millisecond: two rotations
// within one clock tick (or after the clock stepped back) must not overwrite a backup.
absl::Status RotatingFile::MoveAside(Clock::time_point time) {
  constexpr int kAttempts = 1000;
  // Tries up to one second's worth of later stamps.
  for (int i = 0; i < kAttempts; ++i, time += std::chrono::milliseconds(1)) {
    std::string backup = BackupName(time);
    std::string gz = backup + std::string(kGzSuffix);
    // The rename below only notices a plain file of that name; a backup already compressed would
    // otherwise end up sharing its stamp with a new one.
    if (::access(gz.c_str(), F_OK) == 0) continue;
    if (::renameat2(AT_FDCWD, options_.path.c_str(), AT_FDCWD, backup.c_str(),
                    RENAME_NOREPLACE) == 0) {
      return absl::OkStatus();
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL) return ErrnoError("rotate", options_.path, errno);
    // The file system cannot refuse to replace; checking first leaves a harmless race.
    if (::access(backup.c_str(), F_OK) == 0) continue;
    if (::rename(options_.path.c_str(), backup.c_str()) == 0) return absl::OkStatus();
    return ErrnoError("rotate", options_.path, errno);
  }
  return ErrnoError("rotate", options_.path, EEXIST);
}

// Needs an open descriptor on entry. Afterwards fd_ tells the caller whether writing can go on,
// whatever status is returned.
absl::Status RotatingFile::RotateLocked() {
  ::close(fd_);
  fd_ = -1;
  absl::Status renamed = MoveAside(options_.now());
  if (renamed.ok()) {
    std::lock_guard lock(maintenance_mu_);
    ++maintenance_requested_;
    if (!maintenance_thread_.joinable()) {
      maintenance_thread_ = std::thread(&RotatingFile::MaintenanceLoop, this);
    }
    maintenance_cv_.notify_all();
  }
  // Runs after a failed rename as well, and then reopens the same full file.
  absl::Status opened = OpenLocked();
  // With max_bytes_ 100 and a file of 95 bytes that could not be renamed, the next attempt comes
  // past 195.
  limit_ = renamed.ok() ? max_bytes_ : size_ + max_bytes_;
  return renamed.ok() ? opened : renamed;
}

absl::Status RotatingFile::Write(std::string_view data) {
  return Write(std::span<const std::string_view>(&data, 1));
}

absl::Status RotatingFile::Write(std::span<const std::string_view> records) {
  std::vector<absl::Status> unreported;
  absl::Status result;
  {
    std::lock_guard lock(mu_);
    result = WriteLocked(records, unreported);
  }
  // Reported after mu_ is released, so a callback that writes to this same file does not deadlock.
  for (const absl::Status& s : unreported) Report(s);
  return result;
}

absl::Status RotatingFile::WriteLocked(std::span<const std::string_view> records,
                                       std::vector<absl::Status>& unreported) {
  if (fd_ < 0) {
    if (absl::Status s = OpenLocked(); !s.ok()) return s;
  }
  std::string run;
  for (std::string_view record : records) {
    // Counts bytes gathered but not yet written. With limit 100 and 60 bytes in the file, a
    // 30-byte record joins the run (90); a following 20-byte one would make 110, so the run is
    // written, the file rotated, and the 20 bytes start the new file.
    int64_t before = size_ + static_cast<int64_t>(run.size());
    // A record larger than the limit still goes whole into an empty file, since rotating would not
    // make room for it.
    if (before > 0 && before + static_cast<int64_t>(record.size()) > limit_) {
      if (absl::Status s = AppendLocked(run); !s.ok()) return s;
      run.clear();
      if (absl::Status s = RotateLocked(); !s.ok()) {
        // Without a descriptor the remaining records have nowhere to go; otherwise only the rename
        // failed and they continue in the old file.
        if (fd_ < 0) return s;
        unreported.push_back(std::move(s));
      }
    }
    run.append(record);
  }
  return AppendLocked(run);
}

absl::Status RotatingFile::AppendLocked(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as an I/O error, as retrying it could loop forever.
    if (n <= 0) {
      absl::Status error = ErrnoError("write", options_.path, n < 0 ? errno : EIO);
      // Reopened on the next write, which also recovers from a file that was replaced.
      ::close(fd_);
      fd_ = -1;
      return error;
    }
    size_ += n;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return absl::OkStatus();
}

// Called on writing threads for failed rotations and on the maintenance thread for cleanup
// failures, so the callback may be entered from several threads at once.
void RotatingFile::Report(const absl::Status& status) {
  if (options_.report) {
    options_.report(status);
  } else {
    std::string line = absl::StrCat("log file: ", status.message(), "\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void RotatingFile::WaitForMaintenance() {
  std::unique_lock lock(maintenance_mu_);
  // Taken once, so rotations that happen during the wait do not prolong it.
  uint64_t target = maintenance_requested_;
  maintenance_cv_.wait(lock, [&] { return maintenance_done_ >= target; });
}

void RotatingFile::MaintenanceLoop() {
  std::unique_lock lock(maintenance_mu_);
  while (true) {
    maintenance_cv_.wait(lock, [&] {
      return stopping_ || maintenance_done_ < maintenance_requested_;
    });
    if (maintenance_done_ == maintenance_requested_) return;  // stopping, nothing left
    // Read before the pass starts: one pass serves all requests up to here, while a rotation
    // during it leaves done below requested and causes another pass.
    uint64_t target = maintenance_requested_;
    // Compression can be slow, and RotateLocked needs this mutex while it holds mu_.
    lock.unlock();
    Maintain();
    lock.lock();
    maintenance_done_ = target;
    maintenance_cv_.notify_all();
  }
}

void RotatingFile::Maintain() {
  DIR* dir = ::opendir(dir_.c_str());
  if (dir == nullptr) {
    Report(ErrnoError("list", dir_, errno));
    return;
  }
  std::string prefix = stem_ + "-";
  std::map<std::string, Backup> by_stamp;
  while (const dirent* entry = ::readdir(dir)) {
    // Points into the directory entry, which the next readdir may overwrite; what is kept is
    // copied into strings.
    std::string_view name = entry->d_name;
    bool gz = name.ends_with(kGzSuffix);
    std::string_view plain = gz ? name.substr(0, name.size() - kGzSuffix.size()) : name;
    if (plain.size() != prefix.size() + kStampLength + ext_.size() ||
        !plain.starts_with(prefix) || !plain.ends_with(ext_)) {
      continue;
    }
    std::string_view stamp = plain.substr(prefix.size(), kStampLength);
    std::optional<Clock::time_point> time = ParseStamp(stamp);
    if (!time) continue;
    // Plain and compressed forms of one stamp share an entry and count as one backup. The
    // fixed-width stamp makes the map's text order the time order.
    Backup& backup = by_stamp[std::string(stamp)];
    backup.time = *time;
    (gz ? backup.gz : backup.plain) = JoinPath(dir_, name);
  }
  ::closedir(dir);

  std::vector<Backup> newest_first;
  for (auto& [stamp, backup] : by_stamp) newest_first.push_back(std::move(backup));
  std::reverse(newest_first.begin(), newest_first.end());

  const Clock::time_point cutoff =
      options_.now() - std::chrono::hours(24) * std::max(options_.max_age_days, 0);
  for (size_t i = 0; i < newest_first.size(); ++i) {
    const Backup& backup = newest_first[i];
    // With max_backups 3, indexes 0 to 2 stay.
    bool too_many = options_.max_backups > 0 && i >= static_cast<size_t>(options_.max_backups);
    bool too_old = options_.max_age_days > 0 && backup.time < cutoff;
    if (too_many || too_old) {
      for (const std::string& path : {backup.plain, backup.gz}) {
        // A file that is already gone counts as deleted.
        if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
          Report(ErrnoError("remove", path, errno));
        }
      }
    } else if (options_.compress && !backup.plain.empty()) {
      if (absl::Status s = Gzip(backup.plain, backup.plain + std::string(kGzSuffix)); !s.ok()) {
        Report(s);
      }
    }
  }
}

}  // namespace logging
