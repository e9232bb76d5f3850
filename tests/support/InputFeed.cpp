/*
 * Turns touches into frames: every helper ends in FrameWith, which puts the input in through the
 * engine's frame-start hook and runs one frame. A tap therefore takes two frames.
 */
#include "support/InputFeed.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/gui/GuiLayout.h"

namespace testsupport {

void FrameWith(engine::Engine& engine, const std::function<void(engine::Input&)>& feed) {
    bool fed = false;
    engine.SetFrameStartHook([&](std::int64_t) {
        // The flag limits the feed to one call, however often the hook fires during the frame.
        if (!fed)
            feed(engine.input());
        fed = true;
    });
    engine.RunFrame();
    // The hook refers to this function's locals, so it must be removed before returning. This also
    // drops a hook that was set earlier.
    engine.SetFrameStartHook(nullptr);
}

void TouchDown(engine::Engine& engine, glm::vec2 at, int finger) {
    FrameWith(engine, [&](engine::Input& input) { input.TouchDown(finger, at); });
}

void TouchUp(engine::Engine& engine, int finger) {
    FrameWith(engine, [&](engine::Input& input) { input.TouchUp(finger); });
}

void Tap(engine::Engine& engine, glm::vec2 at, int finger) {
    TouchDown(engine, at, finger);
    TouchUp(engine, finger);
}

void Click(engine::Engine& engine, const std::string& path) {
    engine::GameObject* object = engine.scene().Find(path);
    ASSERT_NE(object, nullptr) << path;
    auto centre = engine::gui::ScreenCenterOf(*object);
    ASSERT_TRUE(centre.has_value()) << path << " is not a shown GUI object";
    Tap(engine, *centre);
}

}  // namespace testsupport
