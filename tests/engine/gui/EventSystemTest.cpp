// What blocks a press, and button clicks through the real input path: a press and a release
// over the same topmost, visible, interactable button.

#include <gtest/gtest.h>

#include "engine/gui/Button.h"
#include "engine/gui/EventSystem.h"
#include "engine/scene/Scene.h"
#include "tests/engine/gui/GuiTestScene.h"

namespace {

// Columns of 200 x 200 elements along the bottom of the canvas, one kind each, and a
// blocking panel that covers the last button.
constexpr const char* kGui = R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Target", "components": [{"type": "CommandRecorder"}]},
    {"name": "Button", "components": [
        {"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "position": [0, 0],
         "size": [200, 200]},
        {"type": "Image", "color": "#336699"},
        {"type": "Button", "target": {"ref": "Target", "component": "CommandRecorder"},
         "command": "Press"}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform", "stretch": true},
                                                  {"type": "Label", "text": "Go"}]}]},
    {"name": "BlockingPanel", "components": [
        {"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "position": [200, 0],
         "size": [200, 200]},
        {"type": "Panel", "blocking": true}]},
    {"name": "OpenPanel", "components": [
        {"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "position": [400, 0],
         "size": [200, 200]},
        {"type": "Panel"}, {"type": "Image"}]},
    {"name": "Label", "components": [
        {"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "position": [600, 0],
         "size": [200, 200]},
        {"type": "Label", "text": "Hi"}, {"type": "RichLabel", "text": "<b>Hi</b>"}]},
    {"name": "Covered", "components": [
        {"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "position": [800, 0],
         "size": [200, 200]},
        {"type": "Button", "target": {"ref": "Target", "component": "CommandRecorder"},
         "command": "Covered"}]},
    {"name": "Cover", "components": [
        {"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "position": [800, 0],
         "size": [200, 100]},
        {"type": "Panel", "blocking": true}]}]})";

// Screen points with y counted up from the bottom edge, each inside one 200-wide column: x = 300
// falls in 200 to 400, the blocking panel. The two points at x = 900 both lie on the last button,
// but the cover is only 100 high, so y = 50 is under it and y = 150 is clear. The empty point is
// far above the row.
const glm::vec2 kButton{100, 100};
const glm::vec2 kBlockingPanel{300, 100};
const glm::vec2 kOpenPanel{500, 100};
const glm::vec2 kLabel{700, 100};
const glm::vec2 kCoveredPart{900, 50};
const glm::vec2 kUncoveredPart{900, 150};
const glm::vec2 kEmpty{540, 1500};

// Builds the shared canvas anew for each test and keeps hold of the component that its buttons
// call. Tests send touches or mouse events through the engine's input, let frames run, and read
// the recorded commands to see which clicks arrived.
class EventSystemTest : public guitest::GuiFixture {
protected:
    void SetUp() override {
        // The base set-up registers CommandRecorder, so it must run before a template naming that
        // component is built.
        GuiFixture::SetUp();
        Build(kGui);
        recorder = SceneRef().Find("UI/Target")->GetComponent<guitest::CommandRecorder>();
        ASSERT_NE(recorder, nullptr);
    }
    engine::gui::EventSystem& Events() { return *Eng().services().Get<engine::gui::EventSystem>(); }
    // Not owned: it belongs to the Target object and dangles once that object is destroyed.
    guitest::CommandRecorder* recorder = nullptr;
};

TEST_F(EventSystemTest, OnlyButtonsAndBlockingPanelsBlockAPress) {
    struct Case {
        const char* what;
        glm::vec2 at;
        bool blocks;
    };
    // The caption stretches over the whole button, so the first point hits a label too; the label
    // must not hide the button beneath it.
    const Case cases[] = {
        {"button (and its caption)", kButton, true},
        {"blocking panel", kBlockingPanel, true},
        {"panel not marked blocking, with an image", kOpenPanel, false},
        {"plain and rich labels", kLabel, false},
        {"empty canvas", kEmpty, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Events().IsOverBlockingElement(c.at), c.blocks) << c.what;

    SceneRef().Find("UI/Button")->SetActive(false);
    EXPECT_FALSE(Events().IsOverBlockingElement(kButton)) << "a hidden button";
}

TEST_F(EventSystemTest, InputReportsAPressOnAButtonAsOverTheGui) {
    // The answer is asked for by touch id and while the finger is still down, so 3 and 4 must each
    // get their own result.
    Down(kButton, 3);
    EXPECT_TRUE(Eng().input().IsPointerOverGui(3));
    Up(3);
    Down(kLabel, 4);
    EXPECT_FALSE(Eng().input().IsPointerOverGui(4));
}

TEST_F(EventSystemTest, PressAndReleaseOverTheButtonClicksOnceOnRelease) {
    Down(kButton);
    EXPECT_TRUE(recorder->commands.empty()) << "no click on the press";
    RunFrames(3);
    Up();
    ASSERT_EQ(recorder->commands, std::vector<std::string>{"Press"});
    // Further frames after the release must not send the command again.
    RunFrames(3);
    EXPECT_EQ(recorder->commands.size(), 1u);
}

// Two gestures, each with only one end on the button: the first slides off before the release, the
// second slides on. One check at the end covers both, since nothing may have been recorded by
// either.
TEST_F(EventSystemTest, ReleaseOrPressElsewhereDoesNotClick) {
    Down(kButton);
    FrameWith([](engine::Input& input) { input.TouchMove(0, kEmpty); });
    Up();
    Down(kEmpty);
    FrameWith([](engine::Input& input) { input.TouchMove(0, kButton); });
    Up();
    EXPECT_TRUE(recorder->commands.empty());
}

TEST_F(EventSystemTest, AButtonHiddenOrDisabledWhileHeldDoesNotClick) {
    engine::GameObject* button = SceneRef().Find("UI/Button");
    Down(kButton);
    button->SetActive(false);
    // This frame lets the event system see the button hidden. It is visible again by the release,
    // so the press itself must have been dropped; checking only the state at release would click.
    RunFrames(1);
    button->SetActive(true);
    Up();
    Down(kButton);
    // Here the button stays disabled through the release, unlike the first hold, where it was
    // restored in time.
    button->GetComponent<engine::gui::Button>()->SetInteractable(false);
    Up();
    EXPECT_TRUE(recorder->commands.empty());
    EXPECT_TRUE(Events().IsOverBlockingElement(kButton)) << "not interactable, still blocking";
}

TEST_F(EventSystemTest, ACoveredPartOfAButtonIsNotClickable) {
    Tap(kCoveredPart);
    EXPECT_TRUE(recorder->commands.empty());
    Tap(kUncoveredPart);
    EXPECT_EQ(recorder->commands, std::vector<std::string>{"Covered"});
}

TEST_F(EventSystemTest, DownAndUpWithinOneFrameIsATap) {
    // Both events arrive before the frame is processed, when the finger is already up again.
    // Looking only at the final touch state would miss the tap.
    FrameWith([](engine::Input& input) {
        input.TouchDown(0, kButton);
        input.TouchUp(0);
    });
    EXPECT_EQ(recorder->commands, std::vector<std::string>{"Press"});
}

TEST_F(EventSystemTest, MouseClicksLikeATouch) {
    FrameWith([](engine::Input& input) { input.MouseDown(kButton); });
    // The release carries no position, so it has to count at the place where the mouse was last.
    FrameWith([](engine::Input& input) { input.MouseUp(); });
    EXPECT_EQ(recorder->commands, std::vector<std::string>{"Press"});
}

TEST_F(EventSystemTest, AnUnknownCommandOrAMissingTargetIsLoggedAndNothingElse) {
    auto* button = SceneRef().Find("UI/Button")->GetComponent<engine::gui::Button>();
    // The recorder returns false for this one name and stores nothing, which leads to the first
    // message. The target exists here; only the command is refused.
    button->SetTarget(recorder, "Unknown");
    Tap(kButton);
    EXPECT_TRUE(log_.Contains("\"Unknown\" is not a command of its target"));

    // The button outlives its target and must notice that it is gone. The recorder pointer is
    // dangling from here on, so only the log is checked.
    SceneRef().DestroyImmediate(*SceneRef().Find("UI/Target"));
    Tap(kButton);
    EXPECT_TRUE(log_.Contains("no target for \"Unknown\""));
}

TEST_F(EventSystemTest, ATargetWithoutTheNamedComponentIsReported) {
    Build(R"({"name": "Other", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "Button",
            "target": {"ref": "B", "component": "CommandRecorder"}, "command": "X"}]}]})");
    // B has no rectangle of its own and fills its canvas, so its centre is clear of the row of
    // elements at the bottom. Its target object exists, being B itself, but lacks the named
    // component.
    Tap(engine::gui::ScreenCenterOf(*SceneRef().Find("Other/B")).value());
    EXPECT_TRUE(log_.Contains("Button Other/B: no target for \"X\""));
}

}  // namespace
