// The game scene's buttons, clicked through the real input path: play, pause with its pop-in
// while time is frozen, resume, retry, the options panel and its toggles, and the buttons of
// hidden layers.

#include <gtest/gtest.h>

#include "core/OptionsUtils.h"
#include "core/Settings.h"
#include "engine/gui/EventSystem.h"
#include "support/GameSceneFixture.h"
#include "ui/UIController.h"

namespace {

using rooftops::UIScreens;

class ScreenButtonsTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        LoadGame("en");
    }
    // An option button holds two child objects, "Enabled" and "Disabled". The tests ask for both,
    // since one being shown does not prove that the other is hidden.
    bool LookShown(const std::string& option, const char* look) {
        return Shown("UI/UIOptionsLayer/Root/Panel/Panel/" + option + "/" + look);
    }
};

TEST_F(ScreenButtonsTest, PlayPauseResumeAndRetry) {
    ASSERT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
    Click("UI/UIHomeLayer/Root/TouchToPlay");
    ASSERT_EQ(ui->GetCurrentScreen(), UIScreens::PLAY);
    EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/TutorialText"));

    Click("UI/UIPlayLayer/Root/PauseButton");
    EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    // Pausing stops game time altogether, so whatever still moves below must run on real time.
    EXPECT_EQ(Eng().time().TimeScale(), 0.0f);
    // The pause panel pops in although game time stands still.
    engine::GameObject* panel = Object("UI/UIPlayLayer/Root/UIPauseLayer/Root");
    // Still below full size right after the click, which shows that the pop-in has started; the 20
    // frames that follow outlast its 0.3 s, or 18 frames at 60 per second.
    EXPECT_LT(panel->transform().LocalScale().x, 1.0f);
    RunFrames(20);
    EXPECT_EQ(panel->transform().LocalScale(), glm::vec3(1.0f));

    // The pause layer covers the pause button: pressing there again does nothing.
    Click("UI/UIPlayLayer/Root/UIPauseLayer/Root/Resume");
    EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    EXPECT_EQ(Eng().time().TimeScale(), 1.0f);

    Click("UI/UIPlayLayer/Root/PauseButton");
    // Retry is pressed while paused, so it must leave for the home screen and also set the time
    // scale back to 1, or the next run would start frozen.
    Click("UI/UIPlayLayer/Root/UIPauseLayer/Root/Retry");
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
    EXPECT_EQ(Eng().time().TimeScale(), 1.0f);
}

TEST_F(ScreenButtonsTest, ResultLayerCoversThePlayScreenAndItsCloseButtonGoesHome) {
    Click("UI/UIHomeLayer/Root/TouchToPlay");
    // Called directly, so the test needs no lost run; the play layer stays active underneath with
    // its pause button.
    ui->ShowGameOver(1);
    RunFrames(20);
    // The pause button lies under the result layer's blocking backdrop.
    Click("UI/UIPlayLayer/Root/PauseButton");
    EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    Click("UI/UIGameOverLayer/Root/Panel/ButtonClose");
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
}

TEST_F(ScreenButtonsTest, OptionTogglesFlipAndStoreEachOption) {
    Click("UI/UIHomeLayer/Root/OptionsButton");
    ASSERT_EQ(ui->GetCurrentScreen(), UIScreens::OPTION);
    struct Case {
        const char* button;
        const char* key;
    };
    const Case cases[] = {{"Vibration", "SettingsOptionsVibration"},
                          {"SFX", "SettingsOptionsSFX"},
                          {"Music", "SettingsOptionsMusic"}};
    // The starting looks are checked in a loop of their own, before any click could have changed
    // an option.
    for (const Case& c : cases) {
        EXPECT_TRUE(LookShown(c.button, "Enabled")) << c.button << " starts enabled";
        EXPECT_FALSE(LookShown(c.button, "Disabled")) << c.button;
    }
    for (const Case& c : cases) {
        const std::string path = std::string("UI/UIOptionsLayer/Root/Panel/Panel/") + c.button;
        Click(path);
        // The fallback -1 is neither stored value, so an option that was never written cannot pass
        // as 0 or 1.
        EXPECT_EQ(tavi::Settings::LoadInt(c.key, -1), 0) << c.key;
        EXPECT_TRUE(LookShown(c.button, "Disabled")) << c.button;
        EXPECT_FALSE(LookShown(c.button, "Enabled")) << c.button;
        // The second click turns the option back on, which checks the other direction and leaves
        // every option enabled at the end.
        Click(path);
        EXPECT_EQ(tavi::Settings::LoadInt(c.key, -1), 1) << c.key;
        EXPECT_TRUE(LookShown(c.button, "Enabled")) << c.button;
        EXPECT_FALSE(LookShown(c.button, "Disabled")) << c.button;
    }
    Click("UI/UIOptionsLayer/Root/Panel/ButtonClose");
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
}

TEST_F(ScreenButtonsTest, ReopeningThePanelShowsTheStoredOptions) {
    Click("UI/UIHomeLayer/Root/OptionsButton");
    Click("UI/UIOptionsLayer/Root/Panel/ButtonClose");
    // Changed while the panel is closed and without its button, so the look can only be right if
    // opening the panel reads the option afresh.
    tavi::OptionsUtils::Instance().SetMusicStatus(false);
    Click("UI/UIHomeLayer/Root/OptionsButton");
    EXPECT_TRUE(LookShown("Music", "Disabled"));
    EXPECT_FALSE(LookShown("Music", "Enabled"));
    EXPECT_TRUE(LookShown("SFX", "Enabled"));
    // The options object is shared by the whole process, so the change is undone for later tests.
    tavi::OptionsUtils::Instance().SetMusicStatus(true);
}

TEST_F(ScreenButtonsTest, TheOptionsLayerCoversTheTouchToPlayArea) {
    // Beside the options panel, inside the touch-to-play area under the options backdrop.
    const glm::vec2 besideThePanel{40, 960};
    // First the point is proved to hit the touch-to-play area with no panel open; otherwise the
    // second half could pass merely because nothing lies there.
    Down(besideThePanel);
    ASSERT_EQ(Eng().services().Get<engine::gui::EventSystem>()->TopmostElementAt(besideThePanel),
              Object("UI/UIHomeLayer/Root/TouchToPlay"));
    Up();
    // The finished tap has started play, so the home screen is brought back before the options are
    // opened.
    ui->ShowHome(1, 0);

    Click("UI/UIHomeLayer/Root/OptionsButton");
    Down(besideThePanel);
    Up();
    // Had the tap gone through, play would have started and its screen would be the current one.
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::OPTION);
}

}  // namespace
