#pragma once
// Feeding input to a headless engine through the real input path: each event is given at the
// start of a frame, after the backend's poll, as a touch screen or an input script gives it.
// Points are on the 1080 x 1920 canvas, origin at the bottom left.

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace testsupport {

// Runs one frame whose input `feed` gives at its start.
void FrameWith(engine::Engine& engine, const std::function<void(engine::Input&)>& feed);
// One frame each: a finger goes down at `at`, or comes up.
void TouchDown(engine::Engine& engine, glm::vec2 at, int finger = 0);
void TouchUp(engine::Engine& engine, int finger = 0);
// Down in one frame, up in the next.
void Tap(engine::Engine& engine, glm::vec2 at, int finger = 0);
// A tap at the screen centre of the shown GUI object at `path`; a test failure (and no
// input) when there is no such object or it is not shown.
void Click(engine::Engine& engine, const std::string& path);

}  // namespace testsupport
