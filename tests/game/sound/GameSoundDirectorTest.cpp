// The sound director on the real game scene, played through the real input path: which
// sounds each event of a crossing gives, the music and its pause level, and the two options
// switched in the options panel (at once) and kept over a restart.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/OptionsUtils.h"
#include "engine/anim/Animator.h"
#include "engine/gui/GuiLayout.h"
#include "game/flow/GameController.h"
#include "game/ladder/LadderController.h"
#include "game/player/PlayerController.h"
#include "game/sound/GameSoundDirector.h"
#include "game/sound/GameSoundSet.h"
#include "game/sound/RecordingAudio.h"
#include "game/stage/StageController.h"
#include "support/GameSceneFixture.h"

namespace rooftops {
namespace {

using Sounds = GameSoundSet;

class GameSoundDirectorTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        LoadGame();
    }
    void TearDown() override {
        // The options are one instance for the whole process; leave them as a fresh install.
        tavi::OptionsUtils::Instance().SetSfxStatus(true);
        tavi::OptionsUtils::Instance().SetMusicStatus(true);
        GameSceneFixture::TearDown();
    }

    void LoadGame() {
        auto recording = std::make_unique<soundtest::RecordingAudio>();
        audio = recording.get();
        Eng().services().Set<engine::AudioService>(std::move(recording));
        GameSceneFixture::LoadGame();
        ASSERT_NE(SceneRef().FindComponent<GameSoundDirector>(true), nullptr);
    }

    int Steps() { return audio->Count(Sounds::FootstepLeft) + audio->Count(Sounds::FootstepRight); }
    std::size_t FirstIndex(std::string_view name) {
        auto found = std::find(audio->effects.begin(), audio->effects.end(), name);
        return static_cast<std::size_t>(found - audio->effects.begin());
    }

    soundtest::RecordingAudio* audio = nullptr;
};

TEST_F(GameSoundDirectorTest, MusicStartsWithTheSceneAndNothingElseSounds) {
    ASSERT_EQ(audio->musicStarts.size(), 1u);
    EXPECT_EQ(audio->musicStarts[0].name, Sounds::MusicLoop);
    EXPECT_EQ(audio->musicStarts[0].fade, GameSoundDirector::MusicFirstFadeIn);
    EXPECT_FLOAT_EQ(audio->volume, GameSoundDirector::MusicLevel);
    EXPECT_TRUE(audio->effects.empty());
    RunFrames(60);
    EXPECT_EQ(audio->musicStarts.size(), 1u);
}

TEST_F(GameSoundDirectorTest, ACrossingSoundsEachOfItsEventsWhenItHappens) {
    StartPlay();
    const std::size_t waiting = stage->buildModels[1].people.size();
    ASSERT_GT(waiting, 0u);
    audio->effects.clear();
    const int parts = PartsToLandOnNext();
    HoldForParts(parts);
    // One tick per part, and the kick in the very frame of the release.
    EXPECT_EQ(audio->Count(Sounds::LadderTick), parts);
    EXPECT_EQ(audio->Count(Sounds::Kick), 1);
    // The clatter comes when the one-second swing has laid the ladder flat.
    RunFrames(57);
    EXPECT_EQ(audio->Count(Sounds::LadderClatter), 0);
    RunUntil([&] { return audio->Count(Sounds::LadderClatter) > 0; }, 0.1f,
             "the ladder's clatter as it lands flat");
    EXPECT_EQ(audio->Count(Sounds::LadderClatter), 1);
    // Footsteps while he walks; a cheer when the people start to follow.
    const int building = stage->currentBuild;
    RunUntil([&] { return stage->currentBuild != building; }, 30.0f,
             "the character to reach the next building");
    EXPECT_GE(Steps(), 2);
    EXPECT_EQ(audio->Count(Sounds::FollowCheer), 1);
    EXPECT_LT(FirstIndex(Sounds::Kick), FirstIndex(Sounds::LadderClatter));
    EXPECT_LT(FirstIndex(Sounds::LadderClatter), FirstIndex(Sounds::FootstepLeft));
    EXPECT_EQ(audio->Count(Sounds::FallWhoosh), 0);
    // Standing on the new roof: no more steps.
    const int steps = Steps();
    RunFrames(60);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FLOAT_EQ(audio->lastEffectVolume, GameSoundDirector::EffectVolume);
}

// A service that plays nothing is not worth watching the game for; one that plays again hears
// what happens from then on, and nothing of what happened before.
TEST_F(GameSoundDirectorTest, ASilentServiceIsAskedForNothingAndLeavesNoBacklog) {
    StartPlay();
    audio->effects.clear();
    audio->silent = true;
    Down(ScreenCentre());
    RunFrames(2 * kFramesPerPart);
    EXPECT_TRUE(audio->effects.empty()) << "two parts grown while silent";
    audio->silent = false;
    RunFrames(kFramesPerPart / 2);
    EXPECT_EQ(audio->Count(Sounds::LadderTick), 0) << "no backlog";
    RunFrames(kFramesPerPart);
    Up();
    EXPECT_EQ(audio->Count(Sounds::LadderTick), 1);
    EXPECT_EQ(audio->Count(Sounds::Kick), 1);
}

TEST_F(GameSoundDirectorTest, AFallWhooshesOnceAndTheStepsStop) {
    StartPlay();
    HoldForParts(1);  // far too short
    RunUntil([&] { return audio->Count(Sounds::FallWhoosh) > 0; }, 30.0f, "the whoosh of the fall");
    EXPECT_EQ(audio->Count(Sounds::FallWhoosh), 1);
    EXPECT_EQ(audio->Count(Sounds::FollowCheer), 0);
    const int steps = Steps();
    RunFrames(60 * 4);  // past the game-over screen
    EXPECT_EQ(audio->Count(Sounds::FallWhoosh), 1);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(GameSoundDirectorTest, ACoinChimesAndAClearedStageCheers) {
    StartPlay();
    game->OnGetCoin(1);
    RunFrames(1);
    EXPECT_EQ(audio->Count(Sounds::CoinChime), 1);

    const int last = static_cast<int>(stage->buildModels.size()) - 1;
    while (stage->currentBuild < last) {
        const int building = stage->currentBuild;
        HoldForParts(PartsToLandOnNext());
        RunUntil([&] { return stage->currentBuild != building; }, 30.0f,
                 "the character to reach the next building");
        ASSERT_NE(stage->currentBuild, building) << "a crossing did not land";
    }
    RunFrames(1);
    EXPECT_EQ(audio->Count(Sounds::StageClearCheer), 1);
    EXPECT_EQ(audio->Count(Sounds::Kick), last);
    EXPECT_EQ(audio->Count(Sounds::LadderClatter), last);
}

TEST_F(GameSoundDirectorTest, ButtonsClickAndTheOptionsPanelSwitchesSoundAtOnce) {
    Click("UI/UIHomeLayer/Root/OptionsButton");
    EXPECT_EQ(audio->Count(Sounds::ButtonClick), 1);

    // Music off: it fades out in the frame of the click; on again: it fades back in.
    Click("UI/UIOptionsLayer/Root/Panel/Panel/Music");
    ASSERT_EQ(audio->musicStops.size(), 1u);
    EXPECT_EQ(audio->musicStops[0], GameSoundDirector::MusicSwitchFade);
    RunFrames(30);
    EXPECT_EQ(audio->musicStarts.size(), 1u);
    Click("UI/UIOptionsLayer/Root/Panel/Panel/Music");
    ASSERT_EQ(audio->musicStarts.size(), 2u);
    EXPECT_EQ(audio->musicStarts[1].fade, GameSoundDirector::MusicSwitchFade);

    // Effects off: what plays is silenced, and nothing more sounds, buttons and play alike.
    Click("UI/UIOptionsLayer/Root/Panel/Panel/SFX");
    EXPECT_EQ(audio->effectStops, 1);
    const std::size_t before = audio->effects.size();
    Click("UI/UIOptionsLayer/Root/Panel/ButtonClose");
    StartPlay();
    HoldForParts(3);
    RunFrames(120);
    EXPECT_EQ(audio->effects.size(), before);
    EXPECT_TRUE(audio->playing);  // the music goes on

    // On again: the next events sound, with no backlog of the silent ones.
    tavi::OptionsUtils::Instance().SetSfxStatus(true);
    RunFrames(1);
    EXPECT_EQ(audio->effects.size(), before);
}

TEST_F(GameSoundDirectorTest, MusicSinksWhilePausedAndRisesAgain) {
    StartPlay();
    const float playing = GameSoundDirector::MusicLevel;
    const float paused = playing * GameSoundDirector::PausedMusicShare;
    game->ControlGamePause();
    RunFrames(6);
    EXPECT_LT(audio->volume, playing);
    EXPECT_GT(audio->volume, paused);
    RunFrames(30);
    EXPECT_FLOAT_EQ(audio->volume, paused);
    game->ControlGameResume();
    RunFrames(30);
    EXPECT_FLOAT_EQ(audio->volume, playing);

    Eng().SendApplicationPause(true);
    Eng().SendApplicationPause(false);
    EXPECT_EQ(audio->pauses, (std::vector<bool>{true, false}));
}

TEST_F(GameSoundDirectorTest, SwitchedOffOptionsHoldAfterARestart) {
    tavi::OptionsUtils::Instance().SetSfxStatus(false);
    tavi::OptionsUtils::Instance().SetMusicStatus(false);
    Restart();
    LoadGame();
    StartPlay();
    HoldForParts(2);
    RunFrames(120);
    EXPECT_TRUE(audio->musicStarts.empty());
    EXPECT_TRUE(audio->effects.empty());
}

}  // namespace
}  // namespace rooftops
