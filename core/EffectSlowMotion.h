#pragma once
// Drives the engine's time scale and fixed physics step for pause and slow motion: an
// instant pause, a cancel that restores normal time, a stepwise pause or resume, and a slow
// motion that eases the time scale down to a floor in steps of 0.1 per update and then back
// up to 1 over the unscaled fixed steps of about 2.7 seconds. Every change of the time scale
// sets the fixed step to time scale x 0.01666, so physics keeps its real-time rate and stops
// when time is frozen. A plain object owned by the game flow, updated once per frame.

namespace tavi {

class EffectSlowMotion final {
public:
    // Starts a slow motion (ignored while paused).
    void Play();
    // Ends a slow motion at once and restores normal time (ignored while paused).
    void Stop();
    // Freezes time: time scale 0, fixed step 0.
    void Pause();
    // Normal time again; also ends any slow motion.
    void PauseCancel();
    // One 0.1 step of a gradual pause (`isPause` true) or resume; flags are left alone.
    void Resume(bool isPause);
    // Advances a running slow motion by one step.
    void SlowMotionUpdate();

    bool SlowMotionProcessing() const { return flagSlowMotionProcessing; }
    bool SlowMotionEnabled() const { return flagSlowMotionEnabled; }
    bool Paused() const { return flagPause; }

private:
    static void SetTimeScale(float scale);

    bool flagSlowMotionProcessing = false;
    bool flagSlowMotionEnabled = false;
    bool flagPause = false;
    float slowMotionEndTime = 0.0f;
    float slowMotionFadeInTime = 0.1f;
    float slowMotionFadeOutTime = 3.0f;
};

}  // namespace tavi
