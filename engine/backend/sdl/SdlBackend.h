#pragma once
// The windowed backend: an SDL2 window (portrait 540 x 960 by default, resizable) with an
// OpenGL 3.3 core context. Each frame it feeds SDL's touch, mouse, key and window events into
// the engine, measures the real frame time, draws the scene and the GUI through the forward
// renderer, writes requested screenshots, and paces the loop (vsync where the driver gives it,
// a frame limiter at the target frame rate otherwise). SDL and OpenGL stay inside this folder:
// this header names neither.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/Backend.h"

struct SDL_Window;

namespace engine {

class GlRenderer;
class SceneCollector;
class GuiCollector;
class TextCache;
class FramePacer;
class SdlEventPump;
struct RenderFrame;

struct SdlBackendOptions {
    std::string title = "Rooftops";
    int width = 540;
    int height = 960;
    bool vsync = true;
    // Write this frame (Time::FrameCount, counted from 1) to `screenshot` as a PNG, or the first
    // drawn after it if it is not drawn (the last frame before a scene is replaced).
    std::optional<std::filesystem::path> screenshot;
    std::int64_t screenshotFrame = -1;
    // Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are; empty: the usual system font folders.
    std::filesystem::path fontDirectory;
};

// Why the window could not be opened. NoDisplay means the app should run headless instead.
enum class SdlFailure { None, NoDisplay, NoOpenGL, MissingFont, Other };

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void Poll(Engine& engine) override;
    double FrameStep(Engine& engine) override;
    void Render(Engine& engine) override;
    void WaitForNextFrame(Engine& engine) override;
    void Present() override;
    glm::vec2 ScreenSize() const override;
    bool IsHeadless() const override { return false; }
    // The next rendered frame goes to this PNG file.
    bool RequestScreenshot(const std::filesystem::path& file) override;

    int LastDrawCalls() const override;
    // Pauses (or resumes) the app now, for a platform that hears of it outside SDL's event
    // queue (the browser's page hidden); SDL's own window event for it then adds nothing.
    void SetAppPaused(Engine& engine, bool paused);
    // Whether swaps wait for the display's refresh.
    bool VsyncActive() const { return vsync_; }
    // Resizes the window (in screen points), as a person dragging its border would.
    void ResizeWindow(int width, int height);

private:
    friend std::unique_ptr<SdlBackend> CreateSdlBackend(const SdlBackendOptions&, std::string*,
                                                        SdlFailure*);
    explicit SdlBackend(const SdlBackendOptions& options);
    SdlFailure Open(std::string* error);
    void RefreshDrawableSize();
    void DrawFrame(Engine& engine, glm::ivec2 size);

    SdlBackendOptions options_;
    bool eventsStarted_ = false;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool vsync_ = false;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    std::uint64_t lastCounter_ = 0;
    // A drawn frame waits to be swapped in until the next wait or the next frame's collection.
    bool presentPending_ = false;
    std::optional<std::filesystem::path> requestedScreenshot_;
    bool frameScreenshotTaken_ = false;
    bool warmedUp_ = false;
    std::unique_ptr<SdlEventPump> events_;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SceneCollector> sceneCollector_;
    std::unique_ptr<GuiCollector> guiCollector_;
    std::unique_ptr<RenderFrame> frame_;
};

// Opens the window. On failure: nullptr, a one-line reason in `error` (what is missing and
// what to install or pass), and the kind of failure in `failure` when given.
std::unique_ptr<SdlBackend> CreateSdlBackend(const SdlBackendOptions& options, std::string* error,
                                             SdlFailure* failure = nullptr);

}  // namespace engine
