// Input scripts drive the engine's real input path at the start of their frames: canvas
// points become screen points, clicks press and release a GUI object's centre, and app
// events reach the components.

#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using rooftops::InputScript;

// Each test builds a script from text, lets it act through the engine's frame-start hook for a
// fixed number of frames, then checks what a component, the log or the input state shows.
class InputScriptTest : public testsupport::EngineFixture {
protected:
    // The hook holds the script by reference, so it is taken off before returning: the script is a
    // local of the calling test, and a later frame would otherwise use it after its end.
    void RunScript(InputScript& script, int frames) {
        Eng().SetFrameStartHook([&](std::int64_t frame) { script.Apply(frame, Eng()); });
        RunFrames(frames);
        Eng().SetFrameStartHook(nullptr);
    }
};

TEST_F(InputScriptTest, EventsHappenAtTheStartOfTheirFrame) {
    // Notes input as text in the order it arrives. Entries made in Update start with the frame
    // number, which ties each event to its frame; the pause callback adds a bare word.
    struct Watcher : engine::Component {
        std::vector<std::string> seen;
        void Update() override {
            auto& input = engine::Engine::Get().input();
            auto frame = std::to_string(engine::Engine::Get().time().FrameCount());
            if (input.PointerWentDown()) {
                // The casts drop the fraction, so a position compares as plain text such as
                // "540,960".
                seen.push_back(frame + " down " + std::to_string(int(input.PointerPosition().x)) +
                               "," + std::to_string(int(input.PointerPosition().y)));
            }
            if (input.PointerWentUp())
                seen.push_back(frame + " up");
            if (input.KeyWentDown("Escape"))
                seen.push_back(frame + " escape");
        }
        void OnApplicationPause(bool paused) override {
            seen.push_back(paused ? "paused" : "resumed");
        }
    };
    auto* watcher = SceneRef().CreateObject("Watcher")->AddComponent<Watcher>();
    auto script = InputScript::FromText(
        "2 down\n3 up # lift\n4 down 100 200 1\n5 up 1\n6 key Escape\n7 app-pause\n8 quit\n",
        "test");
    RunScript(script, 8);
    // The first press names no point and lands at 540,960. The quit of frame 8 leaves no entry
    // here, so it is checked through the engine instead.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"2 down 540,960", "3 up", "4 down 100,200",
                                                       "5 up", "6 escape", "paused"}));
    EXPECT_TRUE(Eng().QuitRequested());
}

TEST_F(InputScriptTest, AClickOnAMissingObjectWarnsAndDoesNothing) {
    testsupport::LogCapture log;
    auto script = InputScript::FromText("1 click Nowhere/Button\n", "clicks");
    script.SetGuiLocator([](const engine::GameObject&) { return std::optional<glm::vec2>(); });
    RunScript(script, 2);
    EXPECT_TRUE(log.Contains("[warning] clicks:1: click: \"Nowhere/Button\""));
    EXPECT_EQ(Eng().input().TouchCount(), 0);
}

// A script is a file: what it holds goes into the log escaped and cut short.
TEST_F(InputScriptTest, ItsTextIsLoggedEscapedAndCutShort) {
    // Capturing starts before the text is parsed, so complaints from parsing and from running are
    // both caught.
    testsupport::LogCapture log;
    auto script = InputScript::FromText(
        "1\x1b[2J down\n2 jump\x1b\n3 click " + std::string(100000, 'x') + "\n", "hostile");
    script.SetGuiLocator([](const engine::GameObject&) { return std::optional<glm::vec2>(); });
    RunScript(script, 4);
    // The doubled backslash matches four visible characters, \x1b, in place of the raw escape
    // byte.
    EXPECT_TRUE(log.Contains("\"1\\x1b[2J\" is not a frame number"));
    EXPECT_TRUE(log.Contains("hostile:2: jump\\x1b"));
    EXPECT_TRUE(log.Contains("hostile:3: click: \"xxx"));
    // Covers every captured line: the 100000-character name must come out in a line below 1000.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_LT(line.size(), 1000u);
    }
}

TEST_F(InputScriptTest, AClickPressesInItsFrameAndReleasesInTheNext) {
    SceneRef().CreateObject("Button");
    auto script = InputScript::FromText("3 click Button\n", "clicks");
    script.SetGuiLocator([](const engine::GameObject&) {
        return std::optional<glm::vec2>({7, 9});
    });
    std::vector<std::string> phases;
    // The touch is read right after Apply within the same hook call, which RunScript has no place
    // for.
    Eng().SetFrameStartHook([&](std::int64_t frame) {
        script.Apply(frame, Eng());
        auto& input = Eng().input();
        if (input.TouchCount() > 0) {
            phases.push_back(
                std::to_string(frame) + ":" +
                (input.GetTouch(0).phase == engine::TouchPhase::Began ? "began" : "ended"));
        }
    });
    RunFrames(5);
    Eng().SetFrameStartHook(nullptr);
    // Five frames run, but frame 5 adds nothing because the touch is gone by then.
    EXPECT_EQ(phases, (std::vector<std::string>{"3:began", "4:ended"}));
}

}  // namespace
