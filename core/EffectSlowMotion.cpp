/*
 * Moves the time scale and the matching fixed step for pause and slow motion. Play only sets flags
 * and timers; SlowMotionUpdate then does the work, first stepping down while
 * flagSlowMotionProcessing is set, then easing up until PauseCancel ends it. While flagPause is
 * set, Play, Stop and SlowMotionUpdate do nothing.
 */
#include "core/EffectSlowMotion.h"

#include <algorithm>

#include "core/Constants.h"
#include "engine/Engine.h"

namespace tavi {

namespace {
engine::Time& GameTime() {
    return engine::Engine::Get().time();
}
}  // namespace

// Sets the time scale and the fixed step that goes with the scale read back.
void EffectSlowMotion::SetTimeScale(float scale) {
    engine::Time& time = GameTime();
    time.SetTimeScale(scale);
    time.SetFixedDeltaTime(time.TimeScale() * Constants::GameFrameRateEachFrame);
}

void EffectSlowMotion::Play() {
    if (flagPause)
        return;
    flagSlowMotionProcessing = true;
    flagSlowMotionEnabled = true;
    slowMotionFadeInTime = Constants::SlowMotionFadeInTime;
    slowMotionFadeOutTime = Constants::SlowMotionFadeOutTime;
}

void EffectSlowMotion::Stop() {
    // Without this check Stop would lift a pause, because it ends in PauseCancel.
    if (flagPause)
        return;
    flagSlowMotionProcessing = false;
    flagSlowMotionEnabled = false;
    PauseCancel();
}

void EffectSlowMotion::Pause() {
    GameTime().SetTimeScale(0.0f);
    GameTime().SetFixedDeltaTime(0.0f);
    // Only PauseCancel clears this flag, and it clears the slow-motion flags too, so a slow motion
    // interrupted by a pause does not continue afterwards.
    flagPause = true;
}

void EffectSlowMotion::PauseCancel() {
    SetTimeScale(1.0f);
    flagPause = false;
    flagSlowMotionProcessing = false;
    flagSlowMotionEnabled = false;
}

void EffectSlowMotion::Resume(bool isPause) {
    float scale = GameTime().TimeScale();
    if (isPause && scale > 0.0f) {
        // The clamp keeps the last step from passing zero: 0.05 becomes 0, not -0.05.
        SetTimeScale(std::max(scale - Constants::SlowMotionMaxReduceTime, 0.0f));
    } else if (!isPause && scale < 1.0f) {
        SetTimeScale(std::min(scale + Constants::SlowMotionMaxReduceTime, 1.0f));
    }
}

void EffectSlowMotion::SlowMotionUpdate() {
    if (flagPause || !flagSlowMotionEnabled)
        return;
    engine::Time& time = GameTime();

    if (flagSlowMotionProcessing) {
        if (time.TimeScale() < slowMotionFadeInTime)
            return;
        time.SetTimeScale(time.TimeScale() - Constants::SlowMotionFadeInEachFrame);
        // From scale 1 the floor is reached after nine updates; the next update starts the easing
        // up.
        if (time.TimeScale() <= slowMotionFadeInTime)
            flagSlowMotionProcessing = false;
        time.SetFixedDeltaTime(time.TimeScale() * Constants::GameFrameRateEachFrame);
        return;
    }

    float unscaledStep = time.FixedUnscaledDeltaTime();
    slowMotionEndTime -= unscaledStep;
    if (slowMotionEndTime > 0.0f)
        return;
    slowMotionFadeOutTime -= unscaledStep;
    // Share of the fade-out still to come: with 1.5 of the 3 seconds left it is 0.5, so the scale
    // becomes 1 - 0.5 + 0.1 = 0.6.
    float rise = std::clamp(slowMotionFadeOutTime / Constants::SlowMotionFadeOutTime, 0.0f, 1.0f);
    time.SetTimeScale(1.0f - rise + Constants::SlowMotionMaxReduceTime);
    if (time.TimeScale() >= 1.0f) {
        // The added 0.1 can carry the scale past 1, so normal time is set exactly here and the
        // flags are cleared.
        PauseCancel();
        return;
    }
    time.SetFixedDeltaTime(time.TimeScale() * Constants::GameFrameRateEachFrame);
}

}  // namespace tavi
