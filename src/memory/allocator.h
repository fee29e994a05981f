// Keeps the C library's allocator from holding on to memory that calls have freed.
//
// A call that reads a large result (the user-return analytics hold one entry per user) makes and
// frees tens of megabytes of small blocks on whichever gRPC thread serves it, and each such
// thread allocates from an arena of its own. By default the allocator keeps what is freed: once
// a freed block was large enough to have been mapped on its own, it raises its thresholds and
// stops giving the top of an arena back, and free space below a block still in use (a pooled
// connection's buffer, say) goes back only when asked for. The daemon's memory then grows with
// every arena that served a large call and does not shrink when the calls end. The two
// functions below undo both, without changing what any call does.
#pragma once

namespace memory {

// Fixes the allocator's thresholds at their starting values: blocks of 128 KiB and more get a
// mapping of their own, returned to the system when freed, and an arena gives back a free top
// larger than 128 KiB as soon as it has one. Call once at start, before the first call is
// served.
void KeepAllocatorThresholds();

// Hands the free pages of every arena back to the system. Takes each arena's lock in turn while
// it walks that arena's free lists: well under a millisecond when little is free, some 15 ms
// to give back 90 MB, during which a thread allocating from the arena being walked waits.
void ReleaseFreeMemory();

}  // namespace memory
