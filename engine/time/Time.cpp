/*
 * Advance turns each measured step into a limited real step and a scaled game step, and adds them
 * to the running clocks. The setters shape later steps. Frame requests last only until the next
 * Advance.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A frame longer than this (a debugger stop, a suspended laptop) counts as this long, so
// timers and physics never jump.
constexpr double kMaxFrameStep = 0.25;
}  // namespace

void Time::SetTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
}

// At scale 0.5 a step of 0.01 gives 0.02 unscaled; at scale 0 the previous unscaled value stays.
void Time::SetFixedDeltaTime(float step) {
    fixedDeltaTime_ = std::max(0.0f, step);
    if (timeScale_ > 0.0f && fixedDeltaTime_ > 0.0f) {
        fixedUnscaledDeltaTime_ = fixedDeltaTime_ / timeScale_;
    }
}

void Time::SetRealTimeBeforeFirstFrame(double seconds) {
    if (frameCount_ == 0 && std::isfinite(seconds))
        realTime_ = std::max(0.0, seconds);
}

void Time::RequestFrameBy(double realTime) {
    if (!std::isfinite(realTime))
        return;
    // A stored NaN would block later requests, as no comparison with it holds.
    if (!requestedFrameBy_ || realTime < *requestedFrameBy_)
        requestedFrameBy_ = realTime;
}

void Time::Advance(double realStep) {
    requestedFrameBy_.reset();
    realStep = std::clamp(realStep, 0.0, kMaxFrameStep);
    unscaledDeltaTime_ = static_cast<float>(realStep);
    deltaTime_ = static_cast<float>(realStep * static_cast<double>(timeScale_));
    gameTime_ += static_cast<double>(deltaTime_);
    realTime_ += realStep;
    if (fixedDeltaTime_ > 0.0f) {
        fixedAccumulator_ += static_cast<double>(deltaTime_);
    } else {
        // Dropping the remainder keeps old time from running as steps when physics resumes.
        fixedAccumulator_ = 0.0;
    }
    ++frameCount_;
}

}  // namespace engine
