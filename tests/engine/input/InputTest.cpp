// The primary pointer and the touch list across frames, and the GUI query.

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

// Feeds touch, mouse and key events to an Input by hand and checks what it reports frame by frame.
// BeginFrame opens a frame and ends the one-frame states of the last: went-down and went-up are
// cleared, a Began touch turns Stationary and an Ended one leaves the list. A frame's events
// therefore have to come after its BeginFrame. Frame holds the four answers expected at one
// moment, and Expect compares them.
struct Frame {
    bool down, held, up;
    int touches;
};

void Expect(const engine::Input& input, Frame frame, const char* when) {
    EXPECT_EQ(input.PointerWentDown(), frame.down) << when;
    EXPECT_EQ(input.PointerHeld(), frame.held) << when;
    EXPECT_EQ(input.PointerWentUp(), frame.up) << when;
    EXPECT_EQ(input.TouchCount(), frame.touches) << when;
}

TEST(InputTest, PrimaryPointerGoesDownHeldAndUp) {
    engine::Input input;
    input.BeginFrame();
    input.TouchDown(0, {10, 10});
    Expect(input, {true, true, false, 1}, "down frame: also held");
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);
    input.BeginFrame();
    Expect(input, {false, true, false, 1}, "held frame");
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Stationary);
    input.BeginFrame();
    input.TouchUp(0);
    Expect(input, {false, false, true, 1}, "up frame: not held, touch still listed as ended");
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);
    input.BeginFrame();
    Expect(input, {false, false, false, 0}, "after");
}

TEST(InputTest, SecondFingerIsNotThePrimaryPointer) {
    engine::Input input;
    input.BeginFrame();
    // Finger 3 becomes the primary pointer by touching first, not by having id 0. Finger 4 is
    // counted as a touch, even in the frame it lifts, but neither its press nor its release shows
    // in the pointer.
    input.TouchDown(3, {1, 1});
    input.BeginFrame();
    input.TouchDown(4, {2, 2});
    Expect(input, {false, true, false, 2}, "second finger");
    input.BeginFrame();
    input.TouchUp(4);
    Expect(input, {false, true, false, 2}, "second finger lifted");
    input.BeginFrame();
    input.TouchUp(3);
    EXPECT_TRUE(input.PointerWentUp());
}

TEST(InputTest, MouseActsAsFingerZeroAndReleaseAllLiftsEverything) {
    engine::Input input;
    input.BeginFrame();
    input.MouseDown({5, 6});
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.GetTouch(0).fingerId, engine::Input::kMouseFinger);
    input.BeginFrame();
    input.MouseMove({7, 8});
    EXPECT_EQ(input.PointerPosition(), glm::vec2(7, 8));
    // Lifts the mouse press without a MouseUp, so the MouseUp in the next frame finds nothing held
    // and must not report a second release.
    input.ReleaseAll();
    EXPECT_TRUE(input.PointerWentUp());
    input.BeginFrame();
    input.MouseUp();  // a release without a press does nothing
    Expect(input, {false, false, false, 0}, "stray release");
}

TEST(InputTest, GuiQueryAsksTheHitTesterForThatFinger) {
    // Answers by position alone: finger 0 at x = 50 is over it, finger 1 at x = 150 is not. It is
    // declared before the Input that is given its address, and so is destroyed after it.
    struct LeftHalf : engine::PointerHitTester {
        bool IsOverBlockingElement(glm::vec2 at) const override { return at.x < 100; }
    } tester;
    engine::Input input;
    EXPECT_FALSE(input.IsPointerOverGui(0)) << "no GUI attached";
    input.SetHitTester(&tester);
    input.BeginFrame();
    input.TouchDown(0, {50, 0});
    input.TouchDown(1, {150, 0});
    EXPECT_TRUE(input.IsPointerOverGui(0));
    EXPECT_FALSE(input.IsPointerOverGui(1));
    EXPECT_FALSE(input.IsPointerOverGui(7)) << "a finger that is not down";
    input.KeyDown("Escape");
    EXPECT_TRUE(input.KeyWentDown("Escape"));
    input.BeginFrame();
    EXPECT_FALSE(input.KeyWentDown("Escape"));
}

}  // namespace
