// Sound synthesis: envelope shapes, pitch and glides, notes that wrap around a loop, filters,
// and noise that is repeatable and leaves the game's random source alone.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"
#include "engine/platform/Random.h"

namespace engine::synth {
namespace {

// Renders short sounds into buffers that start silent, then measures the frames instead of
// comparing them with stored audio. Pitch is read by counting sign changes, filter strength by the
// peak that is left, and placement by looking at single frames. The tests follow one path: Silence
// makes the buffer, AddTone or AddNoise adds to it, and Filter, MixInto or Normalize changes it in
// place. The envelope is the exception and is evaluated directly at chosen times.
int ZeroCrossings(const AudioSample& sample, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        // Zero counts as positive, so -0.1, 0.0, 0.2 is one crossing, not two.
        if ((sample.frames[i - 1] < 0.0f) != (sample.frames[i] < 0.0f))
            ++crossings;
    }
    return crossings;
}

TEST(SynthEnvelope, FollowsAttackDecayAndRelease) {
    const Envelope envelope{0.1f, 0.2f, 0.5f, 0.1f};
    struct Case {
        float t;
        float expected;
    };
    const Case cases[] = {
        {-0.01f, 0.0f},                                    // before the note
        {0.05f, 0.5f},                                     // half-way up the attack
        {0.1f, 1.0f},                                      // the top
        {0.3f, 0.5f + 0.5f * std::exp(-1.0f)},             // one time constant into the decay
        {0.95f, (0.5f + 0.5f * std::exp(-4.25f)) * 0.5f},  // half-way through the release
        {1.0f, 0.0f},                                      // the note's end
    };
    // The second argument is the note's length, and the release lies inside it: with length 1.0 it
    // runs from 0.9 to 1.0. At 0.95 the decay has run (0.95 - 0.1) / 0.2 = 4.25 time constants,
    // and half the release is left.
    for (const Case& c : cases)
        EXPECT_NEAR(envelope.At(c.t, 1.0f), c.expected, 1e-3f) << "t=" << c.t;
}

TEST(SynthTone, PitchAndGlideComeOutAsAsked) {
    AudioSample steady = Silence(1.0f);
    AddTone(steady, {0.0f, 1.0f}, {Wave::Sine, 441.0f}, Envelope::Held(0.0f, 0.0f));
    // A sine changes sign twice per cycle, so 441 Hz for one second gives 882; the slack of 2
    // allows for the ends.
    EXPECT_NEAR(ZeroCrossings(steady, 0, steady.frames.size()), 882, 2);

    AudioSample rising = Silence(1.0f);
    AddTone(rising, {0.0f, 1.0f}, {Wave::Sine, 200.0f, 800.0f}, Envelope::Held(0.0f, 0.0f));
    const std::size_t half = rising.frames.size() / 2;
    // Only the order of the two halves is checked, so the exact curve of the glide is left open.
    EXPECT_LT(ZeroCrossings(rising, 0, half), ZeroCrossings(rising, half, rising.frames.size()));
}

TEST(SynthPlacement, AWrappedNoteContinuesAtTheStartAndAPlainOneIsCut) {
    AudioSample loop = Silence(1.0f);
    // The note runs from 0.9 s to 1.1 s in a one-second buffer, so its last 0.1 s must land in the
    // first 0.1 s.
    AddTone(loop, {0.9f, 0.2f, true}, {Wave::Square, 100.0f, 0.0f, 0.5f},
            Envelope::Held(0.0f, 0.0f));
    EXPECT_NE(loop.frames[100], 0.0f);    // the part past the end came round
    EXPECT_EQ(loop.frames[22050], 0.0f);  // nothing in the middle

    AudioSample cut = Silence(1.0f);
    AddTone(cut, {0.9f, 0.2f}, {Wave::Square, 100.0f, 0.0f, 0.5f}, Envelope::Held(0.0f, 0.0f));
    EXPECT_EQ(cut.frames[100], 0.0f);
    EXPECT_NE(cut.frames.back(), 0.0f);
}

TEST(SynthFilter, LowPassKeepsLowTonesAndStopsHighOnes) {
    auto filteredPeak = [](float hz) {
        AudioSample tone = Silence(0.5f);
        AddTone(tone, {0.0f, 0.5f}, {Wave::Sine, hz, 0.0f, 1.0f}, Envelope::Held(0.0f, 0.0f));
        Filter(tone, FilterKind::LowPass, 500.0f, 0.7f);
        // The filter starts from rest, and its first output would otherwise count towards the
        // peak.
        tone.frames.erase(tone.frames.begin(), tone.frames.begin() + 2000);  // settled
        return Peak(tone);
    };
    EXPECT_GT(filteredPeak(100.0f), 0.9f);
    // 5000 Hz is ten times the cutoff. A first-order slope would still leave about 0.1, so the
    // limit of 0.05 asks for a steeper one.
    EXPECT_LT(filteredPeak(5000.0f), 0.05f);
}

TEST(SynthNoise, IsRepeatableBySeedAndLeavesTheGameRandomSourceAlone) {
    auto noise = [](std::uint32_t seed) {
        AudioSample sample = Silence(0.05f);
        AddNoise(sample, {0.0f, 0.05f}, {0.5f, FilterKind::BandPass, 800.0f, 3000.0f, 1.0f, seed},
                 Envelope::Held(0.0f, 0.0f));
        return sample.frames;
    };
    // The value is drawn once without noise and once after it, from the same seed. If the noise
    // took even one number from the global source, the second draw would differ.
    Random::Global().Seed(5);
    const float expected = Random::Global().Range(0.0f, 1.0f);
    Random::Global().Seed(5);
    const auto first = noise(7);
    EXPECT_EQ(Random::Global().Range(0.0f, 1.0f), expected);

    EXPECT_EQ(first, noise(7));
    EXPECT_NE(first, noise(8));
    EXPECT_GT(Peak(AudioSample{AudioSample::kDefaultRate, first}), 0.0f);
}

TEST(SynthMix, MixesAtAnOffsetAndRefusesAnotherRate) {
    AudioSample target = Silence(0.01f);
    AudioSample blip{AudioSample::kDefaultRate, {1.0f, 1.0f}};
    MixInto(target, blip, 0.001f, 0.5f);
    // 0.001 s at the default rate is 44.1 frames, cut to 44, and 1.0 at gain 0.5 adds 0.5 there.
    EXPECT_EQ(target.frames[44], 0.5f);
    EXPECT_EQ(target.frames[43], 0.0f);

    AudioSample other{22050, {1.0f, 1.0f}};
    MixInto(target, other, 0.0f, 1.0f);
    EXPECT_EQ(target.frames[0], 0.0f);

    AudioSample silent = Silence(0.01f);
    // With a peak of 0 no gain can reach 0.5, so the buffer must stay silent.
    Normalize(silent, 0.5f);
    EXPECT_EQ(Peak(silent), 0.0f);
}

}  // namespace
}  // namespace engine::synth
