// The game's synthesised sounds: each one is there, clean and sized for its use, the music
// loops without a seam, and only the sounds a service lacks are made.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"
#include "game/sound/GameSoundSet.h"
#include "game/sound/RecordingAudio.h"
#include "support/EngineFixture.h"

namespace rooftops {
namespace {

TEST(GameSoundSet, EverySoundIsCleanAndSizedForItsUse) {
    for (std::string_view name : GameSoundSet::Names()) {
        const engine::AudioSample sound = GameSoundSet::Make(name);
        SCOPED_TRACE(std::string(name));
        ASSERT_FALSE(sound.frames.empty());
        bool finite = true;
        for (float value : sound.frames)
            finite = finite && std::isfinite(value);
        EXPECT_TRUE(finite);
        const float peak = engine::synth::Peak(sound);
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        if (name == GameSoundSet::MusicLoop) {
            EXPECT_GT(sound.Seconds(), 10.0f);
        } else {
            EXPECT_LT(sound.Seconds(), 2.5f);
        }
    }
    // Short, frequent sounds stay short so they never pile up.
    EXPECT_LE(GameSoundSet::Make(GameSoundSet::LadderTick).Seconds(), 0.1f);
    EXPECT_LE(GameSoundSet::Make(GameSoundSet::FootstepLeft).Seconds(), 0.2f);
    EXPECT_LE(GameSoundSet::Make(GameSoundSet::ButtonClick).Seconds(), 0.1f);
}

TEST(GameSoundSet, TheMusicLoopsWithoutASeam) {
    const engine::AudioSample music = GameSoundSet::Make(GameSoundSet::MusicLoop);
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < music.frames.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(music.frames[i] - music.frames[i - 1]));
    EXPECT_LE(std::fabs(music.frames.front() - music.frames.back()), largestStep);
    // The notes that ring over the end are heard at the start: it does not begin in silence.
    EXPECT_GT(std::fabs(music.frames[10]), 0.0f);
}

TEST(GameSoundSet, MakesOnlyWhatTheServiceLacksAndRefusesUnknownNames) {
    soundtest::RecordingAudio empty(false);
    EXPECT_EQ(GameSoundSet::RegisterMissing(empty), static_cast<int>(GameSoundSet::Names().size()));
    EXPECT_EQ(empty.registered.size(), GameSoundSet::Names().size());
    EXPECT_EQ(GameSoundSet::RegisterMissing(empty), 0);

    soundtest::RecordingAudio full(true);
    EXPECT_EQ(GameSoundSet::RegisterMissing(full), 0);
    EXPECT_TRUE(full.registered.empty());

    testsupport::LogCapture log;
    EXPECT_TRUE(GameSoundSet::Make("Trumpet").frames.empty());
    EXPECT_TRUE(log.Contains("[error] Sound: no game sound is called 'Trumpet'"));
}

}  // namespace
}  // namespace rooftops
