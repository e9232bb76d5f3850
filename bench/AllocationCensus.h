#pragma once
// Who allocates in a drawn frame. While a census runs, every allocation is put down to the
// first code on its call stack that is neither the C and C++ runtime (libc, libstdc++, libgcc)
// nor this counter: the game's own code (this executable) or a library, by name (Bullet's
// allocations by its own allocation hook, as "Bullet", wherever it is linked). Besides
// operator new (AllocationCounter.h), the C allocator's malloc, calloc and realloc are counted
// too, which is what Mesa, X11 and SDL use, and each allocation is told apart by whether it was
// made inside the buffer swap (SDL_GL_SwapWindow) or elsewhere in the frame (the draw). The C
// allocator is not counted in builds under a sanitizer, which brings its own.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct CensusLine {
    std::string origin;  // "game", "Bullet" or a library's file name
    bool inSwap = false;
    std::uint64_t count = 0;
};

// Starts counting (from zero); stops and reports, most frequent first.
void BeginAllocationCensus();
std::vector<CensusLine> EndAllocationCensus();
// False where the C allocator cannot be counted (sanitizer builds): only operator new is.
bool CensusCountsMalloc();

}  // namespace bench
