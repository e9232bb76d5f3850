// The game flow controller in the real game scene: the commands move between the screens,
// the result screens wait 2.5 s of game time, the app's pause and quit are handled in any
// state, and a cleared stage's coins and the next stage are stored when it is cleared.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "core/Settings.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameController.h"
#include "game/stage/StageController.h"
#include "support/GameSceneFixture.h"
#include "support/RecordingAttributionService.h"
#include "support/StoredPrefs.h"
#include "ui/UIController.h"

namespace {

using rooftops::UIScreens;

class GameControllerTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        LoadGame();
    }
    // Frames of 1/60 s covering `seconds` of game time.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    UIScreens Screen() const { return ui->GetCurrentScreen(); }
    float TimeScale() { return Eng().time().TimeScale(); }
    // The integer that the preferences file holds for `key`: what a kill now would keep.
    int StoredInt(const char* key) const {
        return testsupport::StoredInt(DataDir() / "prefs.sqlite", key).value_or(-1);
    }
};

TEST_F(GameControllerTest, StartShowsHomeWithAFreshStageAndTheTargetFrameRate) {
    EXPECT_EQ(Screen(), UIScreens::HOME);
    EXPECT_TRUE(game->Initialized());
    EXPECT_EQ(Eng().time().TargetFrameRate(), 60);
    EXPECT_GE(stage->buildModels.size(), 4u);
}

TEST_F(GameControllerTest, PausingTheAppOnHomeLeavesTimeAlone) {
    Eng().SendApplicationPause(true);
    EXPECT_EQ(Screen(), UIScreens::HOME);
    EXPECT_EQ(TimeScale(), 1.0f);
    Eng().SendApplicationPause(true);  // twice in a row
    Eng().SendApplicationPause(false);
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(GameControllerTest, PausingTheAppDuringPlayShowsThePauseLayerAndFreezesTime) {
    game->ControlPlayGame();
    EXPECT_EQ(Screen(), UIScreens::PLAY);
    Eng().SendApplicationPause(true);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(Eng().time().FixedDeltaTime(), 0.0f);
    game->ControlGameResume();
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_NEAR(Eng().time().FixedDeltaTime(), 0.01666f, 1e-7f);
}

// Both result screens: an app pause during the 2.5 s wait pauses the play (the screen is still
// PLAY) and holds the wait; after the resume the rest of it passes and the result layer comes
// up over the play screen, which stays shown under it.
TEST_F(GameControllerTest, ResultShowsOverThePlayAfterTheRestOfTheWaitWhenPausedMeanwhile) {
    struct Case {
        void (*end)(rooftops::GameController&);
        UIScreens result;
        const char* layer;
    };
    const Case cases[] = {
        {[](rooftops::GameController& g) { g.ControlGameOver(); }, UIScreens::GAME_OVER,
         "UI/UIGameOverLayer"},
        {[](rooftops::GameController& g) { g.ControlStageClear(); }, UIScreens::GAME_CLEAR,
         "UI/UIStageClearLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        game->ControlShowHome();
        game->ControlPlayGame();
        c.end(*game);
        RunSeconds(1.0f);
        EXPECT_EQ(Screen(), UIScreens::PLAY) << "the play layer stays during the wait";
        Eng().SendApplicationPause(true);
        EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
        EXPECT_EQ(TimeScale(), 0.0f);
        RunSeconds(5.0f);
        EXPECT_EQ(Screen(), UIScreens::PLAY) << "frozen time holds the wait";
        game->ControlGameResume();
        RunSeconds(1.4f);
        EXPECT_EQ(Screen(), UIScreens::PLAY);
        RunSeconds(0.2f);
        EXPECT_EQ(Screen(), c.result);
        EXPECT_TRUE(Shown(c.layer));
        EXPECT_TRUE(Shown("UI/UIPlayLayer")) << "the result panel lies over the play screen";
        EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/CoinText"));
        // Paused on the result screen: reported, but no pause command.
        Eng().SendApplicationPause(true);
        EXPECT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(Screen(), c.result);
    }
}

// An app pause on each screen reports that screen's name; only on the play screen does it
// pause the game.
TEST_F(GameControllerTest, AnAppPauseOnEachScreenReportsItAndPausesOnlyAPlay) {
    auto& recorder = static_cast<testsupport::RecordingAttributionService&>(
        *Eng().services().Get<engine::AttributionService>());
    struct Case {
        const char* name;
        std::function<void()> reach;
        bool pauses;
    };
    const Case cases[] = {
        {"HOME", [&] { game->ControlShowHome(); }, false},
        {"OPTION",
         [&] {
             game->ControlShowHome();
             ui->ShowOptionsLayer();
         },
         false},
        {"PLAY",
         [&] {
             game->ControlShowHome();
             game->ControlPlayGame();
         },
         true},
        {"GAME_OVER",
         [&] {
             game->ControlShowHome();
             game->ControlPlayGame();
             game->ControlGameOver();
             RunSeconds(2.6f);
         },
         false},
        {"GAME_CLEAR",
         [&] {
             game->ControlShowHome();
             game->ControlPlayGame();
             game->ControlStageClear();
             RunSeconds(2.6f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        ASSERT_EQ(rooftops::UIScreenName(Screen()), c.name);
        recorder.Clear();
        Eng().SendApplicationPause(true);
        EXPECT_EQ(recorder.Calls(),
                  (std::vector<testsupport::AnalyticsCall>{{"event", "lose_focus", c.name}}));
        EXPECT_EQ(TimeScale(), c.pauses ? 0.0f : 1.0f);
        EXPECT_EQ(Shown("UI/UIPlayLayer/Root/UIPauseLayer"), c.pauses);
        if (c.pauses)
            game->ControlGameResume();
        ui->HideOptionsLayer();
    }
}

TEST_F(GameControllerTest, CancellingDuringTheWaitKeepsTheResultScreenAway) {
    game->ControlPlayGame();
    game->ControlGameOver();
    RunSeconds(1.0f);
    game->ControlGameCancel();
    RunSeconds(3.0f);
    EXPECT_EQ(Screen(), UIScreens::HOME);
}

TEST_F(GameControllerTest, ALostPlayDiscardsItsCoins) {
    game->ControlPlayGame();
    game->OnGetCoin(1);
    EXPECT_EQ(game->StageCoins(), 1);
    game->ControlGameOver();
    RunSeconds(2.6f);
    EXPECT_EQ(Screen(), UIScreens::GAME_OVER);
    game->ControlGoToHomeAfterGameOver();
    EXPECT_EQ(game->TotalCoins(), 0);
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCoins", -1), 0);
    EXPECT_EQ(Screen(), UIScreens::HOME);
}

TEST_F(GameControllerTest, AClearIsStoredOnceAndAtOnceWhenTheFinalBuildingIsReached) {
    game->ControlPlayGame();
    game->OnGetCoin(1);
    game->OnGetCoin(1);
    game->ControlStageClear();
    // The file holds it before the stage-clear screen is up: a kill from here on keeps it.
    EXPECT_EQ(StoredInt("SettingsCoins"), 2);
    EXPECT_EQ(StoredInt("SettingsCurrentStage"), 2);
    game->ControlStageClear();  // a second report of the same clear adds nothing
    RunSeconds(2.6f);
    EXPECT_EQ(Screen(), UIScreens::GAME_CLEAR);
    game->ControlGoToHomeAfterStageClear();
    EXPECT_EQ(game->TotalCoins(), 2);
    EXPECT_EQ(Screen(), UIScreens::HOME);
    EXPECT_EQ(stage->CurrentStage(), 2);
    EXPECT_EQ(StoredInt("SettingsCoins"), 2);
    EXPECT_EQ(StoredInt("SettingsCurrentStage"), 2);
    Restart();
    LoadGame();
    EXPECT_EQ(game->TotalCoins(), 2);
    EXPECT_EQ(stage->CurrentStage(), 2);
}

TEST_F(GameControllerTest, StoredCountersAtTheLimitStayThereInsteadOfWrapping) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    tavi::Settings::Save("SettingsCoins", most - 1);
    tavi::Settings::Save("SettingsCurrentStage", most);
    Restart();
    LoadGame();
    game->ControlPlayGame();
    game->OnGetCoin(1);
    game->OnGetCoin(1);
    game->ControlStageClear();
    RunSeconds(2.6f);
    game->ControlGoToHomeAfterStageClear();
    EXPECT_EQ(game->TotalCoins(), most);
    EXPECT_EQ(stage->CurrentStage(), most);
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCoins", 0), most);
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCurrentStage", 0), most);
}

TEST_F(GameControllerTest, ReachingAMiddleBuildingAdvancesWithoutChangingTheScreen) {
    game->ControlPlayGame();
    EXPECT_FALSE(game->OnBuildComplete());
    EXPECT_EQ(stage->currentBuild, 1);
    EXPECT_EQ(Screen(), UIScreens::PLAY);
}

TEST_F(GameControllerTest, QuittingDuringPlayPausesIt) {
    game->ControlPlayGame();
    testsupport::LogCapture log;
    Eng().Quit();
    EXPECT_EQ(TimeScale(), 0.0f);
    ASSERT_GE(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("[TaviCore]: APP QUIT"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("[TaviCore]: APP PAUSED: True"), std::string::npos);
}

TEST(GameControllerBeforeStart, AnAppPauseBeforeTheStartStepOnlyLogs) {
    struct Fixture : testsupport::EngineFixture {
        void TestBody() override {}
    } fixture;
    fixture.SetUp();
    ASSERT_TRUE(fixture.Eng().LoadSceneNow("Game"));
    testsupport::LogCapture log;
    auto& recorder = static_cast<testsupport::RecordingAttributionService&>(
        *fixture.Eng().services().Get<engine::AttributionService>());
    fixture.Eng().SendApplicationPause(true);
    EXPECT_TRUE(log.Contains("[TaviCore]: APP PAUSED: True"));
    EXPECT_EQ(fixture.Eng().time().TimeScale(), 1.0f);
    EXPECT_TRUE(recorder.Calls().empty()) << "nothing is reported before the start step";
    EXPECT_EQ(log.Lines().size(), 1u);
    fixture.RunFrames(2);
    fixture.TearDown();
}

}  // namespace
