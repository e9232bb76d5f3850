/*
 * Feeds hand-made SDL events to the pump and checks what reaches the engine's input and the
 * scene's components, with no real window needed. The fixture's helpers each fill in one kind of
 * event and pass it on with a fixed window geometry, whose drawable is twice the window's size.
 * The pump remembers held fingers and the paused and focused states between events, so the order
 * of calls within a test matters. BeginFrame marks the step to a new frame where a test needs the
 * previous presses cleared.
 */
#include "engine/backend/sdl/SdlEventPump.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// Records the app events that reach the scene's components.
class AppEventRecorder final : public Component {
public:
    std::vector<std::string> events;
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
};

class SdlEventPumpTest : public testsupport::EngineFixture {
protected:
    // A 540 x 960 point window drawn at twice the density.
    WindowGeometry geometry{{540, 960}, {1080, 1920}};
    SdlEventPump pump;

    void Send(const SDL_Event& event) { pump.Handle(event, Eng(), geometry); }

    // SDL gives finger positions as fractions of the window from the top left, unlike the mouse,
    // which uses window points.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Send(event);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union, so the member that matches the type must be the one filled in.
        if (type == SDL_MOUSEMOTION) {
            event.motion.which = which;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.which = which;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        Send(event);
    }
    void Window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        Send(event);
    }
    void Key(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        Send(event);
    }
};

TEST_F(SdlEventPumpTest, FingersGetSmallIdsAndPixelPositionsFromTheBottomLeft) {
    Input& input = Eng().input();
    Finger(SDL_FINGERDOWN, 900001, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 900002, 0.5f, 0.5f);
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    // Across, 0.25 * 1080 = 270. SDL counts y downward and the engine upward, so (1 - 0.75) * 1920
    // = 480.
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(270.0f, 480.0f));
    EXPECT_TRUE(input.PointerWentDown());

    // A lifted finger frees its id for the next one.
    Finger(SDL_FINGERUP, 900001, 0.25f, 0.75f);
    Eng().input().BeginFrame();
    Finger(SDL_FINGERDOWN, 900003, 0.1f, 0.1f);
    // The second finger is still down with id 1, so id 0 can only be the new finger's; the search
    // does not depend on the order of the touches.
    bool reused = false;
    for (const Touch& touch : input.Touches())
        reused |= touch.fingerId == 0;
    EXPECT_TRUE(reused);
    // A finger SDL never reported as down is ignored.
    Finger(SDL_FINGERUP, 123, 0.5f, 0.5f);
}

TEST_F(SdlEventPumpTest, MouseIsThePointerInDrawablePixelsAndTouchMadeMouseIsIgnored) {
    Input& input = Eng().input();
    // SDL also reports touches as mouse events under this id, and taking them would count one
    // finger twice.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(input.PointerWentDown());

    Mouse(SDL_MOUSEBUTTONDOWN, 135, 240);
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerHeld());
    // Window points are doubled and y is flipped: 135 * 2 = 270 and (960 - 240) * 2 = 1440.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(270.0f, 1440.0f));

    input.BeginFrame();
    Mouse(SDL_MOUSEMOTION, 270, 480);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(540.0f, 960.0f));
    Mouse(SDL_MOUSEBUTTONUP, 270, 480);
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(SdlEventPumpTest, EscapeAndTheBackKeyAreEscapeAndRepeatsAreDropped) {
    Key(SDLK_AC_BACK);
    EXPECT_TRUE(Eng().input().KeyWentDown("Escape"));
    // Without a new frame the back key's press would still count, and the check on the repeat
    // would fail.
    Eng().input().BeginFrame();
    Key(SDLK_ESCAPE, 1);
    EXPECT_FALSE(Eng().input().KeyWentDown("Escape"));
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Eng().input().KeyWentDown("Escape"));
}

TEST_F(SdlEventPumpTest, MinimiseRestoreAndFocusArriveOnceEachAndCloseQuits) {
    auto* recorder = SceneRef().CreateObject("Recorder")->AddComponent<AppEventRecorder>();
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_HIDDEN);  // the same pause, said twice
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_SHOWN);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Seven events leave four entries: the second pause, the second resume and the second focus
    // are dropped because they change nothing.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"pause", "blur", "resume", "focus"}));
    EXPECT_FALSE(Eng().QuitRequested());
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(Eng().QuitRequested());
}

TEST_F(SdlEventPumpTest, APauseSentDirectlyIsNotRepeatedByTheWindowEventThatFollows) {
    // The browser's page hidden and shown reach the app at once; SDL's window events for the
    // same changes come a frame later.
    auto* recorder = SceneRef().CreateObject("Recorder")->AddComponent<AppEventRecorder>();
    // The direct call and the window events go through the same paused state, so whichever comes
    // second has no effect.
    pump.SetPaused(Eng(), true);
    Window(SDL_WINDOWEVENT_HIDDEN);
    pump.SetPaused(Eng(), false);
    Window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(SdlEventPumpTest, LosingFocusLiftsHeldFingersSoTheyCanGoDownAgain) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Eng().input().BeginFrame();
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f);
    ASSERT_GE(Eng().input().TouchCount(), 1);
    // No finger-up was sent for finger 77, so the new finger can get id 0 only if losing focus
    // released it. The last touch is read because the lifted one may still be listed.
    EXPECT_EQ(Eng().input().Touches().back().fingerId, 0);
}

}  // namespace
}  // namespace engine
