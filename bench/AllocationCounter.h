#pragma once
// Counts heap allocations in the benchmark binary: the global operator new is replaced here, so
// every allocation of the game, the engine and the libraries' C++ code is seen. Read the count
// before and after the code under measurement.

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();

// Set around the frames whose allocations matter, so that a debugger can stop on those only
// (break on bench::AllocationWatched).
extern bool allocationWatch;
void AllocationWatched();

}  // namespace bench
