// The game flow controller in the real game scene: the commands move between the screens,
// the result screens wait 2.5 s of game time, the app's pause and quit are handled in any
// state, and coins count only when a cleared stage is left.

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameController.h"
#include "game/stage/StageController.h"
#include "support/EngineFixture.h"
#include "ui/UIController.h"

namespace {

using rooftops::UIScreens;

class GameControllerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        StartGame();
    }
    void StartGame() {
        ASSERT_TRUE(Eng().LoadSceneNow("Game"));
        game_ = SceneRef().Find("Game")->GetComponent<rooftops::GameController>();
        ui_ = SceneRef().FindComponent<rooftops::UIController>();
        stage_ = SceneRef().FindComponent<rooftops::StageController>();
        ASSERT_NE(game_, nullptr);
        ASSERT_NE(ui_, nullptr);
        ASSERT_NE(stage_, nullptr);
        RunFrames(2);
    }
    // Frames of 1/60 s covering `seconds` of game time.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    UIScreens Screen() const { return ui_->GetCurrentScreen(); }
    float TimeScale() { return Eng().time().TimeScale(); }

    rooftops::GameController* game_ = nullptr;
    rooftops::UIController* ui_ = nullptr;
    rooftops::StageController* stage_ = nullptr;
};

TEST_F(GameControllerTest, StartShowsHomeWithAFreshStageAndTheTargetFrameRate) {
    EXPECT_EQ(Screen(), UIScreens::HOME);
    EXPECT_TRUE(game_->Initialized());
    EXPECT_EQ(Eng().time().TargetFrameRate(), 60);
    EXPECT_GE(stage_->buildModels.size(), 4u);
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
    game_->ControlPlayGame();
    EXPECT_EQ(Screen(), UIScreens::PLAY);
    Eng().SendApplicationPause(true);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(Eng().time().FixedDeltaTime(), 0.0f);
    game_->ControlGameResume();
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_NEAR(Eng().time().FixedDeltaTime(), 0.01666f, 1e-7f);
}

TEST_F(GameControllerTest, GameOverShowsAfterTheRestOfTheWaitWhenPausedMeanwhile) {
    game_->ControlPlayGame();
    game_->ControlGameOver();
    RunSeconds(1.0f);
    EXPECT_EQ(Screen(), UIScreens::PLAY) << "the play layer stays during the wait";
    Eng().SendApplicationPause(true);
    RunSeconds(5.0f);
    EXPECT_EQ(Screen(), UIScreens::PLAY) << "frozen time holds the wait";
    game_->ControlGameResume();
    RunSeconds(1.4f);
    EXPECT_EQ(Screen(), UIScreens::PLAY);
    RunSeconds(0.2f);
    EXPECT_EQ(Screen(), UIScreens::GAME_OVER);
    // Paused on the game-over screen: reported, but no pause command.
    Eng().SendApplicationPause(true);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(Screen(), UIScreens::GAME_OVER);
}

TEST_F(GameControllerTest, CancellingDuringTheWaitKeepsTheResultScreenAway) {
    game_->ControlPlayGame();
    game_->ControlGameOver();
    RunSeconds(1.0f);
    game_->ControlGameCancel();
    RunSeconds(3.0f);
    EXPECT_EQ(Screen(), UIScreens::HOME);
}

TEST_F(GameControllerTest, ALostPlayDiscardsItsCoins) {
    game_->ControlPlayGame();
    game_->OnGetCoin(1);
    EXPECT_EQ(game_->StageCoins(), 1);
    game_->ControlGameOver();
    RunSeconds(2.6f);
    EXPECT_EQ(Screen(), UIScreens::GAME_OVER);
    game_->ControlGoToHomeAfterGameOver();
    EXPECT_EQ(game_->TotalCoins(), 0);
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCoins", -1), 0);
    EXPECT_EQ(Screen(), UIScreens::HOME);
}

TEST_F(GameControllerTest, AClearedStageAddsAndStoresItsCoinsAndTheNextStage) {
    game_->ControlPlayGame();
    game_->OnGetCoin(1);
    game_->OnGetCoin(1);
    game_->ControlStageClear();
    RunSeconds(2.6f);
    EXPECT_EQ(Screen(), UIScreens::GAME_CLEAR);
    game_->ControlGoToHomeAfterStageClear();
    EXPECT_EQ(game_->TotalCoins(), 2);
    EXPECT_EQ(Screen(), UIScreens::HOME);
    EXPECT_EQ(stage_->CurrentStage(), 2);
    Restart();
    StartGame();
    EXPECT_EQ(game_->TotalCoins(), 2);
    EXPECT_EQ(stage_->CurrentStage(), 2);
}

TEST_F(GameControllerTest, ReachingAMiddleBuildingAdvancesWithoutChangingTheScreen) {
    game_->ControlPlayGame();
    EXPECT_FALSE(game_->OnBuildComplete());
    EXPECT_EQ(stage_->currentBuild, 1);
    EXPECT_EQ(Screen(), UIScreens::PLAY);
}

TEST_F(GameControllerTest, QuittingDuringPlayPausesIt) {
    game_->ControlPlayGame();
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
    fixture.Eng().SendApplicationPause(true);
    EXPECT_TRUE(log.Contains("[TaviCore]: APP PAUSED: True"));
    EXPECT_EQ(fixture.Eng().time().TimeScale(), 1.0f);
    fixture.RunFrames(2);
    fixture.TearDown();
}

}  // namespace
