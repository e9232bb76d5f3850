// The frame-rate label: frames per real second, one reading per interval of game time, held
// while time is frozen, and shown in the game scene only with --show-fps.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/gui/Label.h"
#include "engine/platform/PlatformServices.h"
#include "game/AllComponents.h"
#include "support/EngineFixture.h"
#include "support/GameSceneFixture.h"
#include "ui/FpsDisplay.h"
#include "ui/UIController.h"

namespace {

TEST(FpsFormatTest, RoundsToAWholeNumberOfFramesPerSecond) {
    struct Case {
        float rate;
        const char* text;
    };
    // The first two rates lie on either side of 59.5, so both cutting off the fraction and
    // rounding up throughout would fail; the exact half 29.5 must read 30.
    const Case cases[] = {{59.6f, "60 FPS"}, {59.4f, "59 FPS"}, {29.5f, "30 FPS"}, {0.0f, "0 FPS"}};
    for (const Case& c : cases)
        EXPECT_EQ(rooftops::FormatFps(c.rate), c.text) << c.rate;
}

// A headless backend whose frames take a chosen real time.
class SteppedBackend final : public engine::Backend {
public:
    explicit SteppedBackend(double step) : step_(step) {}
    void Poll(engine::Engine&) override {}
    // The same step every frame makes elapsed time depend on the frame count alone, not on the
    // speed of the machine.
    double FrameStep(engine::Engine&) override { return step_; }
    glm::vec2 ScreenSize() const override { return {1080, 1920}; }
    bool IsHeadless() const override { return true; }

private:
    double step_;
};

class FpsDisplayTest : public ::testing::Test {
protected:
    void Start(double frameStep) {
        engine::EngineConfig config;
        config.dataDir = dataDir.Path();
        config.resourcesDir = ROOFTOPS_TEST_RESOURCES;
        config.persistentPrefs = false;
        engine =
            std::make_unique<engine::Engine>(std::make_unique<SteppedBackend>(frameStep), config);
        rooftops::RegisterAllComponents(engine->registry());
        engine::InstallGuiServices(*engine);
        engine::GameObject* object = engine->scene().CreateObject("Fps");
        label = object->AddComponent<engine::gui::Label>();
        // A placeholder that is no valid reading: as long as it stands, the display has not
        // written yet.
        label->SetText("FPS");
        object->AddComponent<rooftops::FpsDisplay>();
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine->RunFrame();
    }

    // Declared before the engine, so it is destroyed after it and the data directory outlives its
    // user.
    testsupport::TempDir dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::gui::Label* label = nullptr;
};

TEST_F(FpsDisplayTest, ThirtyFramesInOneSecondRead30Fps) {
    Start(1.0 / 30.0);
    // 29 frames of 1/30 s make about 0.97 s, just short of the first reading; two more reach about
    // 1.03 s, which leaves room for rounding in the sum.
    RunFrames(29);
    EXPECT_EQ(label->Text(), "FPS") << "the scene text until the first reading";
    RunFrames(2);
    EXPECT_EQ(label->Text(), "30 FPS");
}

TEST_F(FpsDisplayTest, FrozenTimeHoldsTheReadingAndSlowMotionStillCountsRealSeconds) {
    Start(1.0 / 60.0);
    RunFrames(62);
    ASSERT_EQ(label->Text(), "60 FPS");
    // A marker text, so that any write during the freeze shows, even one of the same rate.
    label->SetText("held");
    engine->time().SetTimeScale(0.0f);
    RunFrames(300);
    EXPECT_EQ(label->Text(), "held");
    engine->time().SetTimeScale(0.5f);
    // 130 frames are about 2.17 real seconds but 1.08 game seconds, enough for one reading.
    // Dividing by game time instead would give 120 FPS.
    RunFrames(130);  // one reading per two real seconds now
    EXPECT_EQ(label->Text(), "60 FPS");
}

class FpsLabelInTheGameTest : public testsupport::GameSceneFixture {};

TEST_F(FpsLabelInTheGameTest, HiddenUnlessShowFpsIsGiven) {
    LoadGame("en");
    EXPECT_FALSE(Shown("UI/FpsLabel"));

    // The switch is set on the engine and the scene loaded again, so the label has to follow it on
    // a fresh load.
    rooftops::ShowFpsLabel(Eng(), true);
    LoadGame("en");
    EXPECT_TRUE(Shown("UI/FpsLabel"));
    RunFrames(61);
    EXPECT_EQ(Text("UI/FpsLabel"), "60 FPS");
}

}  // namespace
