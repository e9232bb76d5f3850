#include "engine/backend/web/WebFrameLoop.h"

#include <emscripten.h>

#include <memory>

namespace engine {

namespace {

struct FrameLoop {
    std::function<bool()> step;
    std::function<void()> finish;
};

void OneFrame(void* data) {
    auto& loop = *static_cast<FrameLoop*>(data);
    if (loop.step())
        return;
    emscripten_cancel_main_loop();
    loop.finish();
}

}  // namespace

void RunBrowserFrameLoop(std::function<bool()> step, std::function<void()> finish) {
    // The page's one loop, alive until the page goes: main has returned by the time the browser
    // calls the first frame.
    static std::unique_ptr<FrameLoop> loop;
    loop = std::make_unique<FrameLoop>(FrameLoop{std::move(step), std::move(finish)});
    // 0 frames per second: at the display's refresh, through requestAnimationFrame. Not simulating
    // an endless loop, so main returns normally and nothing on its stack is unwound.
    emscripten_set_main_loop_arg(OneFrame, loop.get(), 0, 0);
}

}  // namespace engine
