#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence `co_await`s a wait in
// game time (frozen while the time scale is 0), in real time, for the next frame, or until a
// condition holds; the scheduler resumes the due ones once per frame. This is the one place
// that includes <coroutine>, so a build without it can swap in <experimental/coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (the web build's) has the coroutine types only under std::experimental.
#include <experimental/coroutine>
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/tasks/FramePool.h"

namespace engine {

// The coroutine types, from whichever header the standard library has.
namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace coro

class Scheduler;

// Wait this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
};
// Wait this many seconds of real time since start-up.
struct WaitForSecondsRealtime {
    float seconds;
};
// Wait for the next frame.
struct WaitForNextFrame {};
// Wait until the condition holds, checked once per frame.
struct WaitUntil {
    std::function<bool()> condition;
};

class Task {
public:
    enum class WaitKind { None, GameTime, RealTime, NextFrame, Until };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
        double deadline = 0.0;
        std::int64_t frame = 0;
        std::function<bool()> until;

        // Frames come from the frame pool, so starting a sequence again reuses its storage.
        static void* operator new(std::size_t size) { return frame_pool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            frame_pool::Release(frame, size);
        }

        Task get_return_object() {
            return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(WaitForSeconds request);
        coro::suspend_always await_transform(WaitForSecondsRealtime request);
        coro::suspend_always await_transform(WaitForNextFrame request);
        coro::suspend_always await_transform(WaitUntil request);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    promise_type& Promise() const { return handle_.promise(); }
    void Resume() { handle_.resume(); }
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

}  // namespace engine
