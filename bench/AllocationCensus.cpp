#include "bench/AllocationCensus.h"

#include <LinearMath/btAlignedAllocator.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "bench/AllocationCounterHooks.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ROOFTOPS_CENSUS_NO_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define ROOFTOPS_CENSUS_NO_MALLOC 1
#endif
#endif

namespace bench {

namespace {

constexpr int kDepth = 32;
constexpr std::size_t kOrigins = 64;

struct Tally {
    const char* origin = nullptr;  // a module's file name, owned by the dynamic loader
    bool inSwap = false;
    std::uint64_t count = 0;
};

std::atomic<bool> counting{false};
std::atomic<bool> inSwap{false};
std::mutex tallyLock;
std::array<Tally, kOrigins> tallies;
std::size_t talliesUsed = 0;
thread_local bool classifying = false;
const char* executable = nullptr;

// Bullet allocates through its own hook (btAlignedAlloc, which its pools and arrays use), which
// the census takes over while it counts: what comes through it is Bullet's, whether Bullet is
// Debian's shared library or linked into this executable (the optimised builds), where the stack
// alone would put it down to the game.
constexpr const char* kBullet = "Bullet";
thread_local bool inBullet = false;

void* BulletAllocate(std::size_t size) {
    inBullet = true;
    void* memory = std::malloc(size);
    inBullet = false;
    return memory;
}

void BulletFree(void* memory) {
    std::free(memory);
}

const char* ModuleOf(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return "?";
    return info.dli_fname;
}

bool IsRuntime(const char* module) {
    const char* base = std::strrchr(module, '/');
    base = base != nullptr ? base + 1 : module;
    for (const char* runtime : {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"}) {
        if (std::strncmp(base, runtime, std::strlen(runtime)) == 0)
            return true;
    }
    return false;
}

// The first module on the stack past the runtime, starting from the allocator's caller.
const char* FirstOwner(void* caller) {
    const char* module = ModuleOf(caller);
    if (!IsRuntime(module))
        return module;
    std::array<void*, kDepth> frames{};
    const int taken = ::backtrace(frames.data(), kDepth);
    int at = 0;
    while (at < taken && frames[static_cast<std::size_t>(at)] != caller)
        ++at;
    for (++at; at < taken; ++at) {
        const char* owner = ModuleOf(frames[static_cast<std::size_t>(at)]);
        if (!IsRuntime(owner))
            return owner;
    }
    return module;
}

void Note(void* caller) {
    if (!counting.load(std::memory_order_relaxed) || classifying)
        return;
    classifying = true;
    const char* owner = inBullet ? kBullet : FirstOwner(caller);
    if (owner == executable)
        owner = "game";
    const bool swap = inSwap.load(std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> hold(tallyLock);
        Tally* found = nullptr;
        for (std::size_t i = 0; i < talliesUsed && found == nullptr; ++i) {
            if (tallies[i].origin == owner && tallies[i].inSwap == swap)
                found = &tallies[i];
        }
        if (found == nullptr && talliesUsed < kOrigins) {
            found = &tallies[talliesUsed++];
            found->origin = owner;
            found->inSwap = swap;
        }
        if (found != nullptr)
            ++found->count;
    }
    classifying = false;
}

}  // namespace

void CensusNoteNew(void* caller) {
    Note(caller);
}

void BeginAllocationCensus() {
    // The first backtrace loads the unwinder (allocating): done before counting starts.
    std::array<void*, 4> warm{};
    ::backtrace(warm.data(), static_cast<int>(warm.size()));
    executable = ModuleOf(reinterpret_cast<void*>(&BeginAllocationCensus));
    {
        std::lock_guard<std::mutex> hold(tallyLock);
        talliesUsed = 0;
    }
    // Blocks Bullet took before keep their default free, which is the same std::free.
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
    counting.store(true);
}

std::vector<CensusLine> EndAllocationCensus() {
    counting.store(false);
    btAlignedAllocSetCustom(nullptr, nullptr);
    std::vector<CensusLine> lines;
    std::lock_guard<std::mutex> hold(tallyLock);
    for (std::size_t i = 0; i < talliesUsed; ++i) {
        const char* base = std::strrchr(tallies[i].origin, '/');
        lines.push_back(
            {base != nullptr ? base + 1 : tallies[i].origin, tallies[i].inSwap, tallies[i].count});
    }
    std::sort(lines.begin(), lines.end(),
              [](const CensusLine& a, const CensusLine& b) { return a.count > b.count; });
    return lines;
}

#ifdef ROOFTOPS_CENSUS_NO_MALLOC
bool CensusCountsMalloc() {
    return false;
}
#else
bool CensusCountsMalloc() {
    return true;
}
#endif

}  // namespace bench

struct SDL_Window;
extern "C" void SDL_GL_SwapWindow(SDL_Window* window);

// The buffer swap, wrapped to know which allocations happen inside it: the engine calls it
// from this executable, so this definition is the one it reaches.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    bench::inSwap.store(true, std::memory_order_relaxed);
    if (real != nullptr)
        real(window);
    bench::inSwap.store(false, std::memory_order_relaxed);
}

#ifndef ROOFTOPS_CENSUS_NO_MALLOC
// The C allocator, counted and passed on to glibc's own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);

void* malloc(std::size_t size) {
    bench::Note(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    bench::Note(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) {
    bench::Note(__builtin_return_address(0));
    return __libc_realloc(memory, size);
}
}
#endif
