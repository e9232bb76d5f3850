#pragma once
// The web platform's backend: the page's canvas through SDL2's emscripten driver, with WebGL2 as
// OpenGL ES 3.0, drawn by the same renderer as the desktop window. What differs from the window
// is what the browser decides: it calls each frame (requestAnimationFrame, see WebFrameLoop), so
// nothing here waits; the page has one thread, so scenes load inline; the data folder lives in
// IndexedDB, so every frame that wrote to it is followed by a sync (see web.js); and a hidden
// page gets no frames at all, so the page's hiding pauses the app as it happens, not at a next
// frame that may never come.

#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace engine {

class WebBackend final : public Backend {
public:
    // Listens to the page's visibility from now until destroyed.
    explicit WebBackend(std::unique_ptr<SdlBackend> canvas);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void Poll(Engine& engine) override { canvas_->Poll(engine); }
    double FrameStep(Engine& engine) override { return canvas_->FrameStep(engine); }
    // Draws, then tells the page (window.rooftopsFrameDrawn, when a page measuring its start-up
    // sets one).
    void Render(Engine& engine) override;
    // The browser shows the frame when the frame's callback returns and calls the next one at
    // the display's refresh; what the frame wrote to the data folder goes to IndexedDB.
    void WaitForNextFrame(Engine& engine) override;
    void Present() override { canvas_->Present(); }
    glm::vec2 ScreenSize() const override { return canvas_->ScreenSize(); }
    bool IsHeadless() const override { return false; }
    bool LoadsScenesInBackground() const override { return false; }
    int LastDrawCalls() const override { return canvas_->LastDrawCalls(); }
    bool RequestScreenshot(const std::filesystem::path& file) override {
        return canvas_->RequestScreenshot(file);
    }

    // The page was hidden (another tab, the phone's home screen, the page closing) or shown
    // again: the app pause or resume reaches the running engine at once, and a hidden page's
    // data folder goes to IndexedDB before the browser may stop the page.
    void PageHidden(bool hidden);

private:
    std::unique_ptr<SdlBackend> canvas_;
};

// The canvas backend, with the fonts of the page's data package. On failure nullptr, the reason
// in `error` and its kind in `failure`, as CreateSdlBackend.
std::unique_ptr<WebBackend> CreateWebBackend(SdlBackendOptions options, std::string* error,
                                             SdlFailure* failure = nullptr);

// Sends the data folder's changes to IndexedDB now if any file in it was written since the last
// sync (a sync already running is followed by one more).
void SyncWebDataFolder();

}  // namespace engine
