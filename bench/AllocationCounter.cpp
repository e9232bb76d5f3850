/*
 * Replaces the global operator new and delete: a request is counted, reported to the census with
 * its caller, then served by the C allocator. While a phase is being watched it also passes
 * through AllocationWatched and, if wanted, has its call stack kept. Memory comes from malloc or
 * aligned_alloc in every case, so all forms of delete can end in the same free.
 */
#include "bench/AllocationCounter.h"

#include "bench/AllocationCounterHooks.h"
#include "bench/AllocationStacks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations{0};
const char* watchedPhase = nullptr;
bool keepStacks = false;

void Count() {
    // Relaxed is enough: only the total matters, and no other data is ordered by it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (watchedPhase == nullptr)
        return;
    bench::AllocationWatched();
    if (keepStacks)
        bench::KeepAllocationStack(watchedPhase);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ROOFTOPS_RAW_MALLOC std::malloc
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define ROOFTOPS_RAW_MALLOC std::malloc
#endif
#endif
#ifndef ROOFTOPS_RAW_MALLOC
// glibc's own allocator, past the counted malloc of AllocationCensus.cpp, so that an operator
// new is not also counted as a C allocation.
extern "C" void* __libc_malloc(std::size_t size);
#define ROOFTOPS_RAW_MALLOC __libc_malloc
#endif

// `caller` is handed down because the return address has to be read in operator new itself; read
// here, it could point back into this code instead of at whoever allocates.
void* Allocate(std::size_t size, void* caller) {
    Count();
    bench::CensusNoteNew(caller);
    // malloc(0) may return null, which would look like a failure, while new must give a real
    // pointer even for size 0.
    if (void* memory = ROOFTOPS_RAW_MALLOC(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment, void* caller) {
    Count();
    bench::CensusNoteNew(caller);
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 give 35 / 16 = 2,
    // so 32. Size 0 stays 0 here and is raised to one alignment unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

namespace bench {

std::uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void WatchAllocations(const char* phase) {
    // Asked once per phase, not per allocation, and before the phase is set, so Count does not
    // pair a new phase with the previous flag.
    if (phase != nullptr)
        keepStacks = AllocationStacksWanted();
    watchedPhase = phase;
}

// Kept out of line and visible, for a debugger's breakpoint.
__attribute__((noinline)) void AllocationWatched() {
    // The empty asm counts as a side effect, so calls to this otherwise empty function are not
    // optimised away.
    asm volatile("");
}

}  // namespace bench

void* operator new(std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}
// The request is counted before it is tried, so one that fails and returns null is in the total
// too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment, __builtin_return_address(0));
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
