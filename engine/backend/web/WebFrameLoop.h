#pragma once
// The browser's frame loop: the page cannot loop on its own, since the browser draws, delivers
// input and runs timers only between calls into it. Each display refresh the browser calls
// `step` (the same frame as the desktop loop runs, Engine::RunFrame through the app); once it is
// false the loop stops and `finish` runs the quit path.

#include <functional>

namespace engine {

// Starts the loop and returns at once; the loop keeps `step` and `finish` for its lifetime.
void RunBrowserFrameLoop(std::function<bool()> step, std::function<void()> finish);

}  // namespace engine
