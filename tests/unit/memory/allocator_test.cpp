// The allocator settings against the two ways a burst of freed memory stays resident: at the top
// of a worker thread's arena, and below a block that outlives the burst. Each test runs in a
// process of its own, so the settings of one never reach another.
#include "memory/allocator.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

// What a burst is allowed to leave resident once it is given back.
constexpr double kSlackMb = 4;
constexpr size_t kPinBytes = 4000;

// Where the burst's blocks are shown to the outside, so the compiler cannot leave them out.
void* volatile g_escape = nullptr;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// About 24 MB of small blocks, as a large result makes them, on a thread of its own (so in an
// arena other than the main thread's), all freed before the thread ends. A 16 MB block freed
// first is what makes glibc raise its thresholds when they are left to move. With `pin`, a small
// block allocated after the burst outlives it, as a pooled connection's buffer does.
std::unique_ptr<std::string> Burst(bool pin) {
  std::unique_ptr<std::string> pinned;
  std::thread worker([&] {
    {
      std::vector<char> large(16 << 20, 'x');
      g_escape = large.data();
    }
    std::vector<std::string> rows;
    for (int i = 0; i < 100000; ++i) rows.push_back(std::string(100, 'a') + std::to_string(i));
    g_escape = rows.data();
    // Of a size no freed block offers, so it comes from the top of the arena, above the burst.
    if (pin) pinned = std::make_unique<std::string>(kPinBytes, 'p');
  });
  worker.join();
  return pinned;
}

// AddressSanitizer brings its own allocator, which keeps freed blocks in quarantine on purpose.
#ifdef ZARVEL_SANITIZE
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "glibc's allocator is replaced by the sanitizer's"
#else
#define SKIP_UNDER_SANITIZER() (void)0
#endif

TEST(Allocator, FreedTopOfAWorkerArenaGoesBackAtOnce) {
  SKIP_UNDER_SANITIZER();
  memory::KeepAllocatorThresholds();
  const double before = ResidentMb();
  Burst(false);
  EXPECT_LT(ResidentMb() - before, kSlackMb);
}

TEST(Allocator, FreedSpaceBelowABlockInUseGoesBackWhenReleased) {
  SKIP_UNDER_SANITIZER();
  memory::KeepAllocatorThresholds();
  const double before = ResidentMb();
  std::unique_ptr<std::string> pinned = Burst(true);
  // Without this the release below would have nothing to show.
  ASSERT_GT(ResidentMb() - before, 16) << "the burst was given back by itself";
  memory::ReleaseFreeMemory();
  EXPECT_LT(ResidentMb() - before, kSlackMb);
  EXPECT_EQ(*pinned, std::string(kPinBytes, 'p'));
}

}  // namespace
