/*
 * Tests a size-limited log file and the sink on top of it, with real files in a temporary folder
 * and a clock moved by hand. SmallOptions lowers the limit to 30 bytes, so a few short writes
 * cause a rotation, and the clock's value becomes the timestamp in the backup's name. Deleting and
 * compressing backups happens apart from writing, so FillAndRotate waits for that work before a
 * test lists the folder. The FileSink tests call Flush or write an error record before they look
 * at the results.
 */
#include "logging/rotatingFile.h"

#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_split.h"
#include "gtest/gtest.h"
#include "logging/fileSink.h"
#include "logTestSupport.h"

namespace logging {
namespace {

using std::chrono::system_clock;
using testing::FileNames;
using testing::ReadFile;
using testing::TempDir;

// 2024-05-01T13:07:42.125Z
const system_clock::time_point kStart =
    system_clock::from_time_t(1714568862) + std::chrono::milliseconds(125);

// A clock the test moves by hand.
struct ManualClock {
  system_clock::time_point now = kStart;
  std::function<system_clock::time_point()> Fn() {
    // Captures this, so the function reads the current value of now at each call. The clock must
    // therefore outlive the file or sink that holds the function; the tests declare it first, and
    // locals are destroyed in reverse order.
    return [this] { return now; };
  }
};

// The size unit is ten bytes, so MaxSize 3 rotates past 30 bytes.
RotatingFileOptions SmallOptions(const std::string& path, ManualClock& clock) {
  RotatingFileOptions o;
  o.path = path;
  o.max_size = 3;
  o.size_unit = 10;
  o.now = clock.Fn();
  return o;
}

// Returns a marker text instead of the content on failure, so the comparison in the test fails
// with something readable.
std::string GunzipFile(const std::string& path) {
  gzFile gz = gzopen(path.c_str(), "rb");
  if (gz == nullptr) return "<cannot open>";
  std::string out;
  char buf[4096];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, n);
  // Closed before n is examined, so the handle is released after a failed read too. A negative n
  // is a read error; 0 is the normal end of the data.
  int rc = gzclose(gz);
  if (n < 0 || rc != Z_OK) return "<corrupt>";
  return out;
}

// Returns 0 when the file cannot be examined. The mask drops the file type and keeps the
// permission bits, so the result compares directly with 0600 or 0700.
mode_t ModeOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(RotatingFile, BackupNames) {
  ManualClock clock;
  struct Case {
    const char* path;
    const char* backup;
  };
  // The timestamp goes before the last extension only, so "a.b.log" keeps "a.b" together. A name
  // without a dot gets it at the end, and a bare file name is placed in "./".
  const Case cases[] = {
      {"/var/log/marno-zarvel/zarvel.log", "/var/log/marno-zarvel/zarvel-2024-05-01T13-07-42.125.log"},
      {"/logs/zarvel", "/logs/zarvel-2024-05-01T13-07-42.125"},
      {"/logs/a.b.log", "/logs/a.b-2024-05-01T13-07-42.125.log"},
      {"/z.log", "/z-2024-05-01T13-07-42.125.log"},
      {"z.log", "./z-2024-05-01T13-07-42.125.log"},
  };
  for (const Case& c : cases) {
    RotatingFile file(SmallOptions(c.path, clock));
    EXPECT_EQ(file.BackupName(kStart), c.backup) << c.path;
  }
}

TEST(RotatingFile, CreatesMissingFolderAndOwnerOnlyFile) {
  TempDir dir;
  ManualClock clock;
  std::string path = dir / "a/b/zarvel.log";
  RotatingFile file(SmallOptions(path, clock));
  ASSERT_TRUE(file.Write("line one\n").ok());
  ASSERT_TRUE(file.Write("line two\n").ok());
  EXPECT_EQ(ReadFile(path), "line one\nline two\n");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ModeOf(dir / "a/b"), 0700u);
}

TEST(RotatingFile, AppendsToExistingFileAndCountsItsSize) {
  TempDir dir;
  ManualClock clock;
  std::string path = dir / "zarvel.log";
  // The temporary stream is closed at the end of this statement, so the 25 bytes are in the file
  // before RotatingFile can look at its size.
  std::ofstream(path) << std::string(25, 'x');
  RotatingFile file(SmallOptions(path, clock));
  ASSERT_TRUE(file.Write("0123456789").ok());  // 25 + 10 > 30: the old content moves aside
  EXPECT_EQ(ReadFile(path), "0123456789");
  EXPECT_EQ(ReadFile(dir / "zarvel-2024-05-01T13-07-42.125.log"), std::string(25, 'x'));
}

TEST(RotatingFile, RotatesOnlyWhenTheLimitWouldBeExceeded) {
  TempDir dir;
  ManualClock clock;
  std::string path = dir / "zarvel.log";
  RotatingFile file(SmallOptions(path, clock));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.Write("123456789\n").ok());  // exactly 30 bytes
  EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"zarvel.log"});

  // 30 + 10 = 40 exceeds the limit, so the file rotates before this record is written: the backup
  // holds the first three whole and the new file starts with the fourth.
  ASSERT_TRUE(file.Write("fourth...\n").ok());
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"zarvel.log", "zarvel-2024-05-01T13-07-42.125.log"}));
  EXPECT_EQ(ReadFile(dir / "zarvel-2024-05-01T13-07-42.125.log"), "123456789\n123456789\n123456789\n");
  EXPECT_EQ(ReadFile(path), "fourth...\n");
  EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(RotatingFile, RecordLargerThanTheLimitIsWrittenWhole) {
  TempDir dir;
  ManualClock clock;
  std::string path = dir / "zarvel.log";
  RotatingFile file(SmallOptions(path, clock));
  ASSERT_TRUE(file.Write("small\n").ok());
  std::string big(100, 'b');
  // 6 + 100 > 30 moves "small" aside, and the 100 bytes then go into the empty file unsplit,
  // although they exceed the limit by themselves.
  ASSERT_TRUE(file.Write(big).ok());
  EXPECT_EQ(ReadFile(path), big);
  clock.now += std::chrono::seconds(1);
  ASSERT_TRUE(file.Write("after\n").ok());
  EXPECT_EQ(ReadFile(path), "after\n");
  // The current file, the backup with "small" and the backup with the big record.
  EXPECT_EQ(FileNames(dir.path()).size(), 3u);
}

TEST(RotatingFile, ZeroMaxSizeMeansOneHundredUnits) {
  TempDir dir;
  ManualClock clock;
  std::string path = dir / "zarvel.log";
  RotatingFileOptions options = SmallOptions(path, clock);
  options.max_size = 0;
  RotatingFile file(options);
  ASSERT_TRUE(file.Write(std::string(1000, 'a')).ok());  // exactly 100 units of 10 bytes
  EXPECT_EQ(FileNames(dir.path()).size(), 1u);
  // Byte 1001 is the first past the limit of 100 * 10, so it alone causes a rotation.
  ASSERT_TRUE(file.Write("a").ok());
  EXPECT_EQ(FileNames(dir.path()).size(), 2u);
}

// Writes `count` records of 30 bytes, each filling the file, one second apart, so every
// write after the first rotates.
void FillAndRotate(RotatingFile& file, ManualClock& clock, int count) {
  for (int i = 0; i < count; ++i) {
    // 28 letters, a newline and one digit make 30 bytes. This holds for a count up to 10; a
    // two-digit number would make 31.
    ASSERT_TRUE(file.Write(absl::StrCat(std::string(28, 'a' + i), "\n", i)).ok());
    // With a fresh clock, record i is written at second 42 + i and the backup it causes is named
    // after that moment. Record 3 thus creates the :45 backup, which holds record 2.
    clock.now += std::chrono::seconds(1);
  }
  // Until this returns, a folder listing could still show backups that are about to be deleted or
  // compressed.
  file.WaitForMaintenance();
}

TEST(RotatingFile, MaxBackupsKeepsTheNewest) {
  TempDir dir;
  ManualClock clock;
  RotatingFileOptions options = SmallOptions(dir / "zarvel.log", clock);
  options.max_backups = 2;
  RotatingFile file(options);
  // Neither this name, which has no timestamp, nor the next, which has another prefix, may count
  // as a backup of zarvel.log. The other log's time is the oldest of all, so matching by timestamp
  // alone would delete it.
  std::ofstream(dir / "zarvel-notes.log") << "not a backup";
  std::ofstream(dir / "other-2024-05-01T13-07-40.125.log") << "another log's backup";
  FillAndRotate(file, clock, 5);  // rotations at :43, :44, :45, :46
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"zarvel.log", "zarvel-2024-05-01T13-07-45.125.log",
                                   "zarvel-2024-05-01T13-07-46.125.log", "zarvel-notes.log",
                                   "other-2024-05-01T13-07-40.125.log"}));
  EXPECT_EQ(ReadFile(dir / "zarvel-2024-05-01T13-07-46.125.log"), std::string(28, 'd') + "\n3");
}

TEST(RotatingFile, MaxAgeDeletesOlderBackups) {
  TempDir dir;
  ManualClock clock;
  RotatingFileOptions options = SmallOptions(dir / "zarvel.log", clock);
  options.max_age_days = 1;
  RotatingFile file(options);
  // A backup left by an earlier run, two days old, compressed.
  std::ofstream(dir / "zarvel-2024-04-29T13-07-42.125.log.gz") << "old";
  FillAndRotate(file, clock, 2);  // one rotation at :43
  // The old backup goes although its file was created a moment ago, so the age has to come from
  // the timestamp in the name. It is also recognised by its .gz ending while compression is not
  // requested here.
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"zarvel.log", "zarvel-2024-05-01T13-07-43.125.log"}));

  // The clock stands at :44 after two records, so this makes it :45 on the next day. The :43
  // backup is then 24 hours and 2 seconds old, just past the limit of one day.
  clock.now += std::chrono::hours(24) + std::chrono::seconds(1);
  FillAndRotate(file, clock, 1);  // rotates at :45 the next day; the :43 backup is too old
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"zarvel.log", "zarvel-2024-05-02T13-07-45.125.log"}));
}

TEST(RotatingFile, CompressesBackupsInTheBackground) {
  TempDir dir;
  ManualClock clock;
  RotatingFileOptions options = SmallOptions(dir / "zarvel.log", clock);
  options.compress = true;
  options.max_backups = 2;
  RotatingFile file(options);
  FillAndRotate(file, clock, 4);
  // Four records cause three rotations, :43, :44 and :45. The limit of two drops :43, and no
  // uncompressed copy may remain beside the others.
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"zarvel.log", "zarvel-2024-05-01T13-07-44.125.log.gz",
                                   "zarvel-2024-05-01T13-07-45.125.log.gz"}));
  std::string gz = dir / "zarvel-2024-05-01T13-07-45.125.log.gz";
  EXPECT_EQ(GunzipFile(gz), std::string(28, 'c') + "\n2");
  EXPECT_EQ(ModeOf(gz), 0600u);
}

TEST(RotatingFile, UnusablePathIsAnErrorAndRetriedLater) {
  TempDir dir;
  ManualClock clock;
  // A regular file in the folder's place makes the path unusable even for root, which permission
  // bits would not stop.
  std::string blocker = dir / "blocker";
  std::ofstream(blocker) << "a file where the folder should be";
  RotatingFile file(SmallOptions(blocker + "/zarvel.log", clock));
  absl::Status status = file.Write("lost\n");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(std::string(status.message()).find(blocker), std::string::npos) << status;

  std::filesystem::remove(blocker);
  // The same object must try the path again after a failure. "lost" was dropped, not kept for
  // later, so the file holds "kept" alone.
  ASSERT_TRUE(file.Write("kept\n").ok());
  EXPECT_EQ(ReadFile(blocker + "/zarvel.log"), "kept\n");
}

TEST(FileSink, LostRecordsAreAnnouncedOncePerOutage) {
  TempDir dir;
  ManualClock clock;
  std::string blocker = dir / "blocker";
  std::ofstream(blocker) << "x";
  FILE* failures = std::tmpfile();
  ASSERT_NE(failures, nullptr);
  {
    // The inner block destroys the sink before failures is rewound and read, so nothing writes to
    // that stream any more.
    FileSink sink(SmallOptions(blocker + "/zarvel.log", clock), failures);
    Record record;
    record.message = "m";
    auto write = [&] {
      sink.Write(record);
      // Makes each record's attempt finish before the test changes the folder; otherwise a record
      // meant for an outage could be written after it.
      sink.Flush();
    };
    write();
    write();
    std::filesystem::remove(blocker);
    write();  // recovers
    // blocker is by now a folder with log files in it. A formatted line is longer than 30 bytes by
    // itself, so the next write has to rotate and needs the path again, which the new regular file
    // blocks.
    std::filesystem::remove_all(blocker);
    std::ofstream(blocker) << "x";
    write();  // a new outage is announced again
  }
  std::rewind(failures);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), failures));
  std::fclose(failures);
  std::vector<std::string> lines = absl::StrSplit(text, '\n', absl::SkipEmpty());
  // Three failed writes in two outages give two lines: the second failure of the first outage adds
  // none.
  ASSERT_EQ(lines.size(), 2u) << text;
  EXPECT_TRUE(lines[0].starts_with("Log records are being lost: ")) << lines[0];
}

TEST(FileSink, ErrorRecordsAreInTheFileWhenWriteReturns) {
  TempDir dir;
  ManualClock clock;
  std::string path = dir / "zarvel.log";
  RotatingFileOptions options = SmallOptions(path, clock);
  // 1000 units of 10 bytes leave room for all fifty short lines, so no rotation takes earlier
  // records out of the file being read.
  options.max_size = 1000;
  FileSink sink(options);
  for (int i = 0; i < 50; ++i) {
    Record record;
    // Odd numbers are errors. There is no Flush here, so the error write itself has to wait until
    // its line is in the file.
    record.level = i % 2 == 0 ? Level::kInfo : Level::kError;
    record.message = absl::StrCat("record ", i);
    sink.Write(record);
    if (record.level == Level::kError) {
      std::string text = ReadFile(path);
      // Everything handed over before it is written too: order is kept.
      EXPECT_TRUE(text.ends_with(absl::StrCat(" ERROR - -:0 record ", i, "\n"))) << text;
      // Records 0 to i make i + 1 lines, which includes the info record handed over just before.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), i + 1);
    }
  }
}

TEST(FileSink, LinesFromManyThreadsNeverInterleave) {
  TempDir dir;
  ManualClock clock;
  RotatingFileOptions options = SmallOptions(dir / "zarvel.log", clock);
  options.max_size = 500;  // 5,000 bytes: several rotations during the run
  // The lines of all files are counted at the end, so no backup may be deleted; 0 sets no limit.
  options.max_backups = 0;
  FileSink sink(options, stderr, /*max_pending_bytes=*/200);  // writers often wait for room
  constexpr int kThreads = 4, kRecords = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while earlier threads are already
    // running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRecords; ++i) {
        Record record;
        record.message = absl::StrCat("thread ", t, " record ", i);
        record.fields = {{"pad", std::string(40, 'a' + t)}};
        sink.Write(record);
      }
    });
  }
  for (auto& th : threads) th.join();
  // Joining only shows that the records were handed over; the last of them may still be pending.
  sink.Flush();

  // The clock stands still, so every rotation had to find a free name of its own.
  std::string all;
  for (const std::string& name : FileNames(dir.path())) all += ReadFile(dir / name);
  std::vector<std::string> lines = absl::StrSplit(all, '\n', absl::SkipEmpty());
  EXPECT_EQ(lines.size(), size_t{kThreads * kRecords});
  for (const std::string& line : lines) {
    size_t at = line.find("thread ");
    ASSERT_NE(at, std::string::npos) << line;
    // 7 is the length of "thread ", so this is the writer's digit, which works for up to ten
    // threads. The padding must be that writer's letter: digit 2 expects forty times 'c'.
    char t = line[at + 7];
    EXPECT_TRUE(line.ends_with(". pad: " + std::string(40, 'a' + (t - '0')))) << line;
  }
}

}  // namespace
}  // namespace logging
