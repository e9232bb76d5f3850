#pragma once
// Building blocks for sounds made in code: silent buffers, tones (sine, triangle, square,
// saw, with a pitch glide and vibrato), noise (white, shaped by a band that may sweep),
// envelopes, biquad filters, and mixing one sample into another, wrapping around for seamless
// loops. Nothing here knows what a sound is for; the game's sound set puts these together.
//
// Noise takes its own seed, never the game's random source, so making sounds changes no
// stage that a seeded run draws, and the same sound comes out every time.

#include <cstdint>

#include "engine/audio/AudioSample.h"

namespace engine::synth {

// A silent sample of `seconds` (negative reads as 0).
AudioSample Silence(float seconds, int sampleRate = AudioSample::kDefaultRate);

// The loudness shape of a note of a given length: a linear rise over `attack`, an
// exponential fall towards `sustain` with time constant `decay` (0: no fall), and a linear
// release to silence over the last `release` seconds of the note.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;

    // Gain at `t` seconds into a note of `length` seconds; 0 outside the note.
    float At(float t, float length) const;

    // A struck sound: quick rise, exponential fall, a short release at the end.
    static Envelope Percussive(float attack, float decay) {
        return Envelope{attack, decay, 0.0f, 0.005f};
    }
    // A held sound: a rise, a level, a release.
    static Envelope Held(float attack, float release) {
        return Envelope{attack, 0.0f, 1.0f, release};
    }
};

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
    Wave wave = Wave::Sine;
    float startHz = 440.0f;
    // Pitch at the end of the note; 0 keeps startHz. The glide is exponential (even in pitch).
    float endHz = 0.0f;
    float amplitude = 0.5f;
    float vibratoHz = 0.0f;
    // Vibrato depth as a fraction of the pitch.
    float vibratoDepth = 0.0f;
};

// Where a note goes in its target, and whether it wraps around the end (for loops).
struct Placement {
    float start = 0.0f;
    float length = 0.1f;
    bool wrap = false;
};

// Adds a tone under `envelope` to `target`.
void AddTone(AudioSample& target, const Placement& at, const Tone& tone, const Envelope& envelope);

enum class FilterKind { LowPass, HighPass, BandPass };

// A second-order filter (the usual "cookbook" biquad). Coefficients can be changed between
// samples, which is how a swept band is made.
class Biquad {
public:
    Biquad(FilterKind kind, float cutoffHz, float q, int sampleRate);
    void Tune(float cutoffHz, float q);
    float Process(float input);

private:
    FilterKind kind_;
    int sampleRate_;
    float b0_ = 1.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
    float x1_ = 0.0f, x2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
};

struct Noise {
    float amplitude = 0.5f;
    FilterKind filter = FilterKind::BandPass;
    // Filter frequency at the start and at the end of the noise (exponential sweep; 0 for the
    // end keeps it fixed). A cutoff of 0 at the start leaves the noise white.
    float startHz = 1000.0f;
    float endHz = 0.0f;
    float q = 0.7f;
    std::uint32_t seed = 1;
};

// Adds filtered noise under `envelope` to `target`.
void AddNoise(AudioSample& target, const Placement& at, const Noise& noise,
              const Envelope& envelope);

// Adds `source` to `target` from `startSeconds` on, times `gain`; with `wrap`, what runs
// past the end continues at the start. Samples of different rates are not mixed (no-op).
void MixInto(AudioSample& target, const AudioSample& source, float startSeconds, float gain,
             bool wrap = false);

// The largest absolute value in the sample.
float Peak(const AudioSample& sample);
// Scales the sample so that its peak is `peak` (a silent sample stays silent).
void Normalize(AudioSample& sample, float peak);
// Runs the whole sample through a filter.
void Filter(AudioSample& sample, FilterKind kind, float cutoffHz, float q);

// Equal-tempered pitch of a MIDI note number (69 is A4 = 440 Hz).
float NoteHz(int midiNote);

}  // namespace engine::synth
