/*
 * Stores a shake request over any earlier one and sets the time left to its full duration.
 */
#include "game/pickups/LensryShaker.h"

namespace rooftops {

void LensryShaker::Shake(float duration, float amplitude, float frequency) {
    flagStarted = true;
    shakeDuration = duration;
    shakeAmplitude = amplitude;
    shakeFrequency = frequency;
    shakeElapsedTime = duration;
}

}  // namespace rooftops
