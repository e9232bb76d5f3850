#include "engine/tasks/FramePool.h"

#include <array>
#include <new>

namespace engine::frame_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif
#else
constexpr bool kKeepFrames = true;
#endif

// Sizes are rounded up to a multiple of kGranule; larger frames than the last class are not
// kept (no sequence of this game comes near).
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // up to 2 KiB

struct FreeFrame {
    FreeFrame* next;
};

// One list of kept frames per size class. Trivially destructible, so that it stays usable
// while the thread ends: a frame released after the reaper below has run goes to the heap.
struct KeptFrameLists {
    std::array<FreeFrame*, kClasses> heads;
    std::size_t kept;
    bool closed;
};
thread_local KeptFrameLists lists{};

// Frees the thread's kept frames when the thread ends.
struct Reaper {
    bool armed = false;
    ~Reaper() {
        for (FreeFrame*& head : lists.heads) {
            while (head != nullptr) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
        lists.kept = 0;
        lists.closed = true;
    }
};
thread_local Reaper reaper;

// The size class of a frame of `size` bytes, or kClasses when it is not kept.
std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGranule;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (!kKeepFrames || sizeClass >= kClasses)
        return ::operator new(size);
    if (FreeFrame* kept = lists.heads[sizeClass]) {
        lists.heads[sizeClass] = kept->next;
        --lists.kept;
        return kept;
    }
    return ::operator new((sizeClass + 1) * kGranule);
}

void Release(void* frame, std::size_t size) noexcept {
    if (frame == nullptr)
        return;
    const std::size_t sizeClass = ClassOf(size);
    if (!kKeepFrames || sizeClass >= kClasses || lists.closed) {
        ::operator delete(frame);
        return;
    }
    reaper.armed = true;  // made on the first use in each thread
    auto* kept = static_cast<FreeFrame*>(frame);
    kept->next = lists.heads[sizeClass];
    lists.heads[sizeClass] = kept;
    ++lists.kept;
}

std::size_t KeptFrames() {
    return lists.kept;
}

bool KeepsFrames() {
    return kKeepFrames;
}

}  // namespace engine::frame_pool
