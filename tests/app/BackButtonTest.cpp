// The phone's back button (the Escape key), pressed through an input script on each screen of
// the real game scene: it does what the screen's own button does, and nothing at home.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <sstream>

#include "app/Autoplay.h"
#include "app/InputScript.h"
#include "engine/gui/GuiLayout.h"
#include "engine/scene/Scene.h"
#include "game/stage/StageController.h"
#include "support/EngineFixture.h"
#include "ui/UIController.h"

namespace rooftops {
namespace {

std::optional<glm::vec2> CentreOf(const engine::GameObject& object) {
    return engine::gui::ScreenCenterOf(object);
}

class BackButtonTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Eng().LoadSceneNow("Game"));
        RunFrames(30);
        ui = SceneRef().FindComponent<UIController>(true);
        stage = SceneRef().FindComponent<StageController>(true);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(stage, nullptr);
        ASSERT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
    }

    // Runs one script line ("click PATH", "key escape") at the next frame, then lets the
    // screen settle.
    void Script(const std::string& action, int settleFrames = 30) {
        const std::int64_t next = Eng().time().FrameCount() + 1;
        auto script = InputScript::FromText(fmt::format("{} {}\n", next, action), "back");
        script.SetGuiLocator(CentreOf);
        Eng().SetFrameStartHook([&](std::int64_t frame) { script.Apply(frame, Eng()); });
        RunFrames(1 + settleFrames);
        Eng().SetFrameStartHook(nullptr);
    }
    bool Shown(const std::string& path) {
        engine::GameObject* object = SceneRef().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Lets the bot play until the result layer at `layer` is up, and takes it off.
    void PlayUntil(const std::string& layer, float miss) {
        AutoplayOptions options;
        options.missProbability = miss;
        std::ostringstream out;
        Autoplay bot(Eng(), options, out);
        Eng().SetFrameStartHook([&bot](std::int64_t frame) { bot.OnFrameStart(frame); });
        // A stage takes well under five minutes of game time.
        for (int frame = 0; frame < 60 * 60 * 5 && !Shown(layer); ++frame)
            RunFrames(1);
        Eng().SetFrameStartHook(nullptr);
        RunFrames(30);  // the panel pops in
        ASSERT_TRUE(Shown(layer)) << out.str();
    }

    UIController* ui = nullptr;
    StageController* stage = nullptr;
};

TEST_F(BackButtonTest, AtHomeItDoesNothingAndOnTheOptionsPanelItClosesThePanelAsItsOkButton) {
    const engine::GameObject* firstRoof = SceneRef().Find("Stage/Builds")->GetChild(0);
    Script("key escape");
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
    EXPECT_EQ(SceneRef().Find("Stage/Builds")->GetChild(0), firstRoof) << "a new row was drawn";
    EXPECT_FALSE(Eng().QuitRequested());

    Script("click UI/UIHomeLayer/Root/OptionsButton");
    ASSERT_EQ(ui->GetCurrentScreen(), UIScreens::OPTION);
    Script("key escape");
    EXPECT_FALSE(Shown("UI/UIOptionsLayer"));
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
}

TEST_F(BackButtonTest, OnThePlayScreenItPausesAsThePauseButton) {
    Script("click UI/UIHomeLayer/Root/TouchToPlay");
    ASSERT_EQ(ui->GetCurrentScreen(), UIScreens::PLAY);
    Script("key Escape");
    EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    EXPECT_EQ(Eng().time().TimeScale(), 0.0f);
}

TEST_F(BackButtonTest, OnThePauseLayerItResumesAsItsResumeButton) {
    Script("click UI/UIHomeLayer/Root/TouchToPlay");
    Script("click UI/UIPlayLayer/Root/PauseButton");
    ASSERT_TRUE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    Script("key escape");
    EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::PLAY);
    EXPECT_EQ(Eng().time().TimeScale(), 1.0f);
}

TEST_F(BackButtonTest, OnTheGameOverPanelItPressesItsButton) {
    PlayUntil("UI/UIGameOverLayer", 1.0f);
    Script("key escape");
    EXPECT_FALSE(Shown("UI/UIGameOverLayer"));
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
}

TEST_F(BackButtonTest, OnTheStageClearPanelItPressesItsButton) {
    PlayUntil("UI/UIStageClearLayer", 0.0f);
    Script("key escape");
    EXPECT_FALSE(Shown("UI/UIStageClearLayer"));
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
    EXPECT_EQ(stage->CurrentStage(), 2);
}

}  // namespace
}  // namespace rooftops
