#pragma once
// Frame time of the engine: the scaled step that game timers advance by, the time scale that
// pause and slow motion set, the fixed physics step, unscaled steps, the frame count and the
// real time since the app started. Game code reads time from here, never from the wall clock.

#include <cstdint>
#include <optional>

namespace engine {

class Time {
public:
    static constexpr float kDefaultFixedStep = 0.01666f;

    // Scaled step of this frame (seconds of game time).
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale);

    // Fixed physics step, in scaled time; 0 stops physics.
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float step);
    // The fixed step measured in real time: the step at time scale 1.
    float FixedUnscaledDeltaTime() const { return fixedUnscaledDeltaTime_; }

    // Seconds of game time since start-up (scaled), and of real time since the app started
    // (which includes the time before the engine's first frame, when the backend reports it).
    float TimeSinceStart() const { return static_cast<float>(gameTime_); }
    double GameTimeExact() const { return gameTime_; }
    float RealtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double RealTimeExact() const { return realTime_; }
    std::int64_t FrameCount() const { return frameCount_; }

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Asks for the next frame to start by `realTime` (seconds of real time since the app
    // started, as RealTimeExact), sooner than the frame rate would bring it, for something
    // due at a moment of its own (a splash's end); the earliest of this frame's requests
    // holds. A backend that paces its frames shortens that frame's wait for it.
    void RequestFrameBy(double realTime);
    std::optional<double> RequestedFrameBy() const { return requestedFrameBy_; }

    // Called by the engine at the start of each frame with the real time that passed.
    void Advance(double realStep);
    // The real time that had passed since the app started when the first frame's step began:
    // loading, opening the window and the like. Only before the first frame; a later call
    // changes nothing. Steps and game time are not affected.
    void SetRealTimeBeforeFirstFrame(double seconds);
    // Scaled time accumulated for the fixed steps of this frame; the engine drains it.
    double& FixedAccumulator() { return fixedAccumulator_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = kDefaultFixedStep;
    float fixedUnscaledDeltaTime_ = kDefaultFixedStep;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    std::optional<double> requestedFrameBy_;
};

}  // namespace engine
