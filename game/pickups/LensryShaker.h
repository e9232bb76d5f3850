#pragma once
// Camera shake request holder: Shake() records a duration, an amplitude and a frequency and
// marks the shake started, with the whole duration left. Nothing moves: the component has no
// per-frame behaviour, and nothing in the game asks for a shake yet.
//
// No template fields.

#include "engine/scene/Component.h"

namespace rooftops {

class LensryShaker final : public engine::Component {
public:
    void Shake(float shakeDuration, float shakeAmplitude, float shakeFrequency);

    float ShakeDuration() const { return shakeDuration; }
    float ShakeAmplitude() const { return shakeAmplitude; }
    float ShakeFrequency() const { return shakeFrequency; }
    // Seconds of shaking left.
    float ShakeElapsedTime() const { return shakeElapsedTime; }
    bool Started() const { return flagStarted; }

private:
    float shakeDuration = 0.3f;
    float shakeAmplitude = 0.5f;
    float shakeFrequency = 10.0f;
    float shakeElapsedTime = 0.0f;
    bool flagStarted = false;
};

}  // namespace rooftops
