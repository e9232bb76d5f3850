/*
 * Returns at once unless pacing is on; otherwise sleeps until a steady-clock deadline that moves
 * on by kStep each call, so small sleep errors do not add up.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <chrono>
#include <thread>

namespace engine {

void HeadlessBackend::WaitForNextFrame(Engine& engine) {
    (void)engine;
    if (!paceToRealTime_)
        return;
    using Clock = std::chrono::steady_clock;
    double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (nextFrameAt_ == 0.0)
        nextFrameAt_ = now;
    nextFrameAt_ += kStep;
    if (nextFrameAt_ > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
    } else {
        // A late frame resets the deadline, so lost time is not made up by a burst of unpaced
        // frames.
        nextFrameAt_ = now;
    }
}

}  // namespace engine
