/*
 * Builds sounds by adding into a float buffer, usually one made by Silence. AddTone, AddNoise and
 * MixInto hand a Placement to ForEachFrame, which turns seconds into frame indices and calls back
 * with both the buffer index and the frame number within the note. Pitch, envelope and sweep
 * follow the frame number, so a note keeps its shape when it wraps. Sums are not clipped here;
 * Normalize can scale the finished buffer to a chosen peak.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Swept filters are retuned this often (samples); finer gains nothing audible.
constexpr int kRetuneEvery = 16;

// Expects `phase` in 0..1, one full cycle. The triangle starts at its top: 1 at phase 0, -1 at
// 0.5.
float WaveAt(Wave wave, float phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

// The frequency that an exponential glide from `from` to `to` reaches at `fraction`.
float Glide(float from, float to, float fraction) {
    // A ratio needs two positive frequencies, so an end of 0 means no glide. From 400 to 1600 Hz,
    // the halfway point is 800 Hz, an equal musical step each way.
    if (to <= 0.0f || from <= 0.0f || to == from)
        return from;
    return from * std::pow(to / from, fraction);
}

// Calls write(index, frame) for each frame of a placement that lands inside the target.
template <class Write>
void ForEachFrame(const AudioSample& target, const Placement& at, Write write) {
    const auto size = static_cast<std::int64_t>(target.frames.size());
    if (size == 0 || at.length <= 0.0f)
        return;
    const auto rate = static_cast<float>(target.sampleRate);
    const auto first = static_cast<std::int64_t>(std::lround(at.start * rate));
    const auto count = static_cast<std::int64_t>(std::lround(at.length * rate));
    for (std::int64_t frame = 0; frame < count; ++frame) {
        std::int64_t index = first + frame;
        if (at.wrap) {
            index %= size;
            // The remainder of a negative index is negative in C++: with 100 frames, -3 stays -3
            // and becomes 97 here.
            if (index < 0)
                index += size;
        } else if (index < 0) {
            // Frames before the buffer are skipped but still counted, so a note with a negative
            // start is entered partway through its envelope.
            continue;
        } else if (index >= size) {
            break;
        }
        write(static_cast<std::size_t>(index), frame);
    }
}

// A small, fast generator of its own (xorshift), so noise never draws on the game's random
// source and is the same for the same seed.
class NoiseSource {
public:
    // An xorshift state of 0 would stay 0 for ever, so seed 0 is swapped for a fixed nonzero
    // value.
    explicit NoiseSource(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to -1..1; a state of 2147483648 gives 0.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

}  // namespace

AudioSample Silence(float seconds, int sampleRate) {
    AudioSample sample;
    sample.sampleRate = sampleRate;
    const float length = std::max(0.0f, seconds);
    sample.frames.assign(static_cast<std::size_t>(std::lround(length * sampleRate)), 0.0f);
    return sample;
}

float Envelope::At(float t, float length) const {
    if (t < 0.0f || t >= length)
        return 0.0f;
    float gain = 1.0f;
    if (attack > 0.0f && t < attack) {
        gain = t / attack;
    } else {
        const float sinceAttack = t - std::max(0.0f, attack);
        gain = decay > 0.0f ? sustain + (1.0f - sustain) * std::exp(-sinceAttack / decay) : sustain;
    }
    // Scales whatever gain was reached, so a release that overlaps the attack of a short note
    // still ends near zero.
    if (release > 0.0f && t > length - release)
        gain *= (length - t) / release;
    return gain;
}

void AddTone(AudioSample& target, const Placement& at, const Tone& tone, const Envelope& envelope) {
    const auto rate = static_cast<float>(target.sampleRate);
    float phase = 0.0f;
    ForEachFrame(target, at, [&](std::size_t index, std::int64_t frame) {
        const float t = static_cast<float>(frame) / rate;
        float hz = Glide(tone.startHz, tone.endHz, t / at.length);
        if (tone.vibratoHz > 0.0f)
            hz *= 1.0f + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        target.frames[index] +=
            tone.amplitude * envelope.At(t, at.length) * WaveAt(tone.wave, phase);
        // The phase is accumulated frame by frame, not computed from `t`, so a glide or vibrato
        // changes the pitch without a jump in the wave. Dropping whole cycles keeps it in the
        // range WaveAt expects.
        phase += hz / rate;
        phase -= std::floor(phase);
    });
}

Biquad::Biquad(FilterKind kind, float cutoffHz, float q, int sampleRate)
    : kind_(kind), sampleRate_(sampleRate) {
    Tune(cutoffHz, q);
}

// Recomputes the coefficients only; the past inputs and outputs stay, so a sweep can retune in
// mid-sound without restarting the filter.
void Biquad::Tune(float cutoffHz, float q) {
    const float nyquistSafe = 0.45f * static_cast<float>(sampleRate_);
    // Keeps the frequency above 0 and below half the sample rate: at 44100 Hz the top is 19845 Hz.
    const float hz = std::clamp(cutoffHz, 10.0f, nyquistSafe);
    const float w0 = kTwoPi * hz / static_cast<float>(sampleRate_);
    const float cosW = std::cos(w0);
    // The floor on `q` avoids a division by zero.
    const float alpha = std::sin(w0) / (2.0f * std::max(q, 0.05f));
    const float a0 = 1.0f + alpha;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    switch (kind_) {
        case FilterKind::LowPass:
            b0 = (1.0f - cosW) / 2.0f;
            b1 = 1.0f - cosW;
            b2 = b0;
            break;
        case FilterKind::HighPass:
            b0 = (1.0f + cosW) / 2.0f;
            b1 = -(1.0f + cosW);
            b2 = b0;
            break;
        case FilterKind::BandPass:
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here saves Process a division per sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0f * cosW / a0;
    a2_ = (1.0f - alpha) / a0;
}

float Biquad::Process(float input) {
    const float output = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be moved first, or both history slots would hold the newest sample.
    x2_ = x1_;
    x1_ = input;
    y2_ = y1_;
    y1_ = output;
    return output;
}

void AddNoise(AudioSample& target, const Placement& at, const Noise& noise,
              const Envelope& envelope) {
    const auto rate = static_cast<float>(target.sampleRate);
    NoiseSource source(noise.seed);
    const bool filtered = noise.startHz > 0.0f;
    const bool sweeps = filtered && noise.endHz > 0.0f && noise.endHz != noise.startHz;
    // For white noise the filter is built with a placeholder frequency and never run.
    Biquad filter(noise.filter, filtered ? noise.startHz : 1000.0f, noise.q, target.sampleRate);
    ForEachFrame(target, at, [&](std::size_t index, std::int64_t frame) {
        const float t = static_cast<float>(frame) / rate;
        // Frame 0 is a multiple too, so the sweep starts at startHz; at 44100 Hz a retune comes
        // about every 0.36 ms.
        if (sweeps && frame % kRetuneEvery == 0)
            filter.Tune(Glide(noise.startHz, noise.endHz, t / at.length), noise.q);
        float value = source.Next();
        if (filtered)
            value = filter.Process(value);
        target.frames[index] += noise.amplitude * envelope.At(t, at.length) * value;
    });
}

void MixInto(AudioSample& target, const AudioSample& source, float startSeconds, float gain,
             bool wrap) {
    if (source.sampleRate != target.sampleRate)
        return;
    Placement at{startSeconds, source.Seconds(), wrap};
    ForEachFrame(target, at, [&](std::size_t index, std::int64_t frame) {
        const auto from = static_cast<std::size_t>(frame);
        // The length goes through float seconds and back to frames, so rounding could ask for a
        // frame past the end of the source.
        if (from < source.frames.size())
            target.frames[index] += gain * source.frames[from];
    });
}

float Peak(const AudioSample& sample) {
    float peak = 0.0f;
    for (float value : sample.frames)
        peak = std::max(peak, std::fabs(value));
    return peak;
}

void Normalize(AudioSample& sample, float peak) {
    const float current = Peak(sample);
    // Silence has no peak to scale from, and dividing by 0 would fill the buffer with NaN.
    if (current <= 0.0f)
        return;
    const float scale = peak / current;
    for (float& value : sample.frames)
        value *= scale;
}

// Filters in place from an empty history, so the first frames carry the filter's own settling.
void Filter(AudioSample& sample, FilterKind kind, float cutoffHz, float q) {
    Biquad filter(kind, cutoffHz, q, sample.sampleRate);
    for (float& value : sample.frames)
        value = filter.Process(value);
}

float NoteHz(int midiNote) {
    // Twelve semitones double the pitch: note 81 gives 880 Hz and note 57 gives 220 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

}  // namespace engine::synth
