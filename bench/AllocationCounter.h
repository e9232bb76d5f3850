#pragma once
// Counts heap allocations in the benchmark binary: the global operator new is replaced here, so
// every allocation of the game, the engine and the libraries' C++ code is seen. Read the count
// before and after the code under measurement.

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();

}  // namespace bench
