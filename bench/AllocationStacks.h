#pragma once
// Where the watched allocations come from: with ROOFTOPS_BENCH_ALLOC_STACKS set in the
// environment, the call stack of each allocation made while a phase is watched (see
// AllocationCounter.h) is kept, in fixed storage so that keeping it allocates nothing, and
// printed at the end grouped by phase and stack, most frequent first, with file and line
// names from addr2line.

#include <cstdio>

namespace bench {

// True when the environment asks for the stacks; checked once.
bool AllocationStacksWanted();
// Called by the allocation counter for each watched allocation.
void KeepAllocationStack(const char* phase);
// Prints the kept stacks to `out`; nothing when none were kept.
void PrintAllocationStacks(std::FILE* out);

}  // namespace bench
