/*
 * Checks float samples and converts them to 16-bit device frames. CheckSample is the gate for
 * rate, emptiness and length; ToInterleavedS16 runs it again, so bad input gives an empty vector.
 * Each output frame is blended from two neighbouring input frames, scaled by ToS16 and repeated
 * for each channel.
 */
#include "engine/audio/PcmConversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

std::int16_t ToS16(float value) {
    // Tested before the clamp, which would let NaN through to lround; an infinity also becomes
    // silence, not full scale.
    if (!std::isfinite(value))
        return 0;
    const float clipped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
}

}  // namespace

bool CheckSample(std::string_view name, const AudioSample& sample) {
    if (sample.sampleRate < kMinRate || sample.sampleRate > kMaxRate) {
        LogError(fmt::format("Audio: sample '{}' has an unusable rate of {} Hz", name,
                             sample.sampleRate));
        return false;
    }
    if (sample.frames.empty()) {
        LogError(fmt::format("Audio: sample '{}' is empty", name));
        return false;
    }
    // Exactly 600 s still passes: at 44100 Hz that is 26,460,000 frames.
    if (static_cast<double>(sample.frames.size()) > kMaxSampleSeconds * sample.sampleRate) {
        LogError(fmt::format("Audio: sample '{}' is longer than {} s", name, kMaxSampleSeconds));
        return false;
    }
    return true;
}

float ClampVolume(float volume) {
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

std::vector<std::int16_t> ToInterleavedS16(const AudioSample& sample, int deviceRate,
                                           int channels) {
    std::vector<std::int16_t> out;
    if (deviceRate < kMinRate || deviceRate > kMaxRate || channels < 1 || channels > 8)
        return out;
    if (!CheckSample("(conversion)", sample))
        return out;
    const auto& in = sample.frames;
    // Input frames per output frame: 22050 Hz to 44100 Hz gives 0.5, so 3 input frames become 6
    // and output frame 1 lies halfway between inputs 0 and 1.
    const double step = static_cast<double>(sample.sampleRate) / deviceRate;
    const auto outFrames = static_cast<std::size_t>(
        std::ceil(static_cast<double>(in.size()) * deviceRate / sample.sampleRate));
    out.reserve(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double position = static_cast<double>(frame) * step;
        const auto index = static_cast<std::size_t>(position);
        const float here = index < in.size() ? in[index] : 0.0f;
        // Past the last input frame there is nothing to blend towards, so its value is held.
        const float next = index + 1 < in.size() ? in[index + 1] : here;
        const auto blend = static_cast<float>(position - static_cast<double>(index));
        float value = here + (next - here) * blend;
        // One bad neighbour would spoil the blend even at weight 0, so a finite current frame is
        // used alone.
        if (!std::isfinite(here) || !std::isfinite(next))
            value = std::isfinite(here) ? here : 0.0f;
        const std::int16_t converted = ToS16(value);
        for (int channel = 0; channel < channels; ++channel)
            out.push_back(converted);
    }
    return out;
}

}  // namespace engine
