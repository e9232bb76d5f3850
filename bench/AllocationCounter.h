#pragma once
// Counts heap allocations in the benchmark binary: the global operator new is replaced here, so
// every allocation of the game, the engine and the libraries' C++ code is seen. Read the count
// before and after the code under measurement.

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();

// Names the phase whose allocations are watched from now on (a string that outlives the run);
// nullptr stops watching. A debugger can stop on the watched allocations only (break on
// bench::AllocationWatched), and ROOFTOPS_BENCH_ALLOC_STACKS=1 keeps their call stacks for
// PrintAllocationStacks (AllocationStacks.h).
void WatchAllocations(const char* phase);
void AllocationWatched();

}  // namespace bench
