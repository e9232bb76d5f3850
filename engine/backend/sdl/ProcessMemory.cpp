#include "engine/backend/sdl/ProcessMemory.h"

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include "engine/backend/sdl/CodePages.h"
#endif

namespace engine {

void UseOneHeapArena() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReleaseStartupMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
#if defined(__linux__)
    ReleaseCodePages("libLLVM");
#endif
}

}  // namespace engine
