#pragma once
// Turning the game's float samples into what a sound device plays: the checks a sample must
// pass before it is kept, and the conversion to interleaved signed 16-bit frames at the
// device's rate and channel count.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSample.h"

namespace engine {

// Longest sample kept (ten minutes), so that a bad length cannot exhaust memory.
constexpr double kMaxSampleSeconds = 600.0;

// True when `sample` can be played: frames present, a rate from 1 kHz to 384 kHz, no longer
// than kMaxSampleSeconds. Otherwise one error line naming the sample, and false.
bool CheckSample(std::string_view name, const AudioSample& sample);

// A volume in 0..1 (a value out of range or not a number reads as the nearest sensible one).
float ClampVolume(float volume);

// The mono sample resampled (linear) to `deviceRate`, clipped to -1..1 (a value that is not
// a number is silence), and copied to `channels` interleaved channels. Empty for a sample that
// fails CheckSample or a device layout that makes no sense.
std::vector<std::int16_t> ToInterleavedS16(const AudioSample& sample, int deviceRate, int channels);

}  // namespace engine
