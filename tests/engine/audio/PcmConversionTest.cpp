// What a sample must be to be kept, and its conversion to the device's 16-bit frames; the
// silent service that stands in when there is no device.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/NullAudioService.h"
#include "engine/audio/PcmConversion.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// Feeds small hand-made samples to the sample check and the 16-bit conversion, then calls the null
// service, comparing exact values and log text. Check and conversion are held to the same rule: a
// sample the check refuses must also convert to an empty buffer. The null service is built
// directly, with no engine, and must keep its music state between calls.
TEST(AudioSampleCheck, RefusesUnplayableSamplesWithOneLineEach) {
    struct Case {
        const char* what;
        AudioSample sample;
    };
    const Case cases[] = {
        {"no rate", {0, {0.1f}}},
        {"rate too low", {500, {0.1f}}},
        {"rate too high", {1000000, {0.1f}}},
        {"no frames", {44100, {}}},
        {"too long", {1000, std::vector<float>(1000 * 601, 0.0f)}},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps the count at one per refusal. The conversion runs after
        // the count, so nothing it logs is included.
        testsupport::LogCapture log;
        EXPECT_FALSE(CheckSample("Bad", c.sample)) << c.what;
        EXPECT_EQ(log.Count("[error] Audio: sample 'Bad'"), 1) << c.what;
        EXPECT_TRUE(ToInterleavedS16(c.sample, 44100, 2).empty()) << c.what;
    }
    EXPECT_TRUE(CheckSample("Good", AudioSample{44100, {0.0f}}));
}

TEST(AudioConversion, ClipsSilencesNonNumbersAndCopiesToEveryChannel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AudioSample sample{44100, {0.5f, 2.0f, -2.0f, nan}};
    const auto out = ToInterleavedS16(sample, 44100, 2);
    // 0.5 * 32767 = 16383.5 rounds to 16384. Out-of-range values clip to 32767 and -32767, and NaN
    // becomes 0. Each value appears twice, once per channel.
    const std::vector<std::int16_t> expected{16384, 16384, 32767, 32767, -32767, -32767, 0, 0};
    EXPECT_EQ(out, expected);
}

TEST(AudioConversion, ResamplesLinearlyToTheDeviceRate) {
    const AudioSample sample{22050, {0.0f, 0.5f, 1.0f}};
    const auto out = ToInterleavedS16(sample, 44100, 1);
    // Doubling the rate turns 3 frames into 6, half a source frame apart: out[1] reads position
    // 0.5, where 0.25 * 32767 rounds to 8192.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[1], 8192);  // half-way between the first two
    EXPECT_EQ(out[2], 16384);
    EXPECT_EQ(out[4], 32767);
    EXPECT_TRUE(ToInterleavedS16(sample, 44100, 0).empty());
    EXPECT_TRUE(ToInterleavedS16(sample, 0, 2).empty());
}

TEST(NullAudio, KeepsTheMusicStateAndPlaysAnything) {
    NullAudioService audio;
    EXPECT_TRUE(audio.HasSample("Anything"));
    EXPECT_TRUE(audio.PlayEffect("Anything", 1.0f));
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_TRUE(audio.PlayMusic("Loop", 1.0f));
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic(0.5f);
    EXPECT_FALSE(audio.IsMusicPlaying());

    audio.SetMusicVolume(3.0f);
    EXPECT_EQ(audio.MusicVolume(), 1.0f);
    audio.SetMusicVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio.MusicVolume(), 0.0f);

    testsupport::LogCapture log;
    EXPECT_FALSE(audio.RegisterSample("Empty", AudioSample{}));
    EXPECT_TRUE(log.Contains("[error] Audio: sample 'Empty' is empty"));
}

}  // namespace
}  // namespace engine
