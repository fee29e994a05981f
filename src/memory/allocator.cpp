#include "memory/allocator.h"

#include <malloc.h>

namespace memory {
namespace {

// glibc's own starting value for both thresholds; setting them turns off their growth.
constexpr int kThresholdBytes = 128 * 1024;

}  // namespace

void KeepAllocatorThresholds() {
  mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
  mallopt(M_TRIM_THRESHOLD, kThresholdBytes);
}

void ReleaseFreeMemory() { malloc_trim(0); }

}  // namespace memory
