#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "engine/backend/sdl/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/Engine.h"
#include "engine/backend/sdl/AppClock.h"
#include "engine/backend/sdl/FramePacer.h"
#if !defined(__EMSCRIPTEN__)
#include "engine/backend/sdl/GlDriverPreload.h"
#endif
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/GuiCollector.h"
#include "engine/backend/sdl/RenderFrame.h"
#include "engine/backend/sdl/SceneCollector.h"
#include "engine/backend/sdl/Screenshot.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlLogBridge.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr double kFirstFrameStep = 1.0 / 60.0;

#if !defined(__EMSCRIPTEN__)
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
#endif

// SDL's drivers that open no real screen.
bool HeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

std::string SdlError() {
    const char* text = SDL_GetError();
    return text != nullptr && *text != '\0' ? std::string(text) : std::string("no reason given");
}

}  // namespace

SdlBackend::SdlBackend(const SdlBackendOptions& options)
    : options_(options),
      events_(std::make_unique<SdlEventPump>()),
      pacer_(std::make_unique<FramePacer>()),
      sceneCollector_(std::make_unique<SceneCollector>()),
      guiCollector_(std::make_unique<GuiCollector>()),
      frame_(std::make_unique<RenderFrame>()) {}

SdlBackend::~SdlBackend() {
    if (options_.screenshot && !frameScreenshotTaken_) {
        LogWarning("Screenshot not written: the run ended before frame " +
                   std::to_string(options_.screenshotFrame) + " (" + options_.screenshot->string() +
                   ")");
    }
    // GL objects go before their context, fonts before SDL_ttf, the window before SDL.
    if (glContext_ != nullptr) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
        renderer_.reset();
        text_.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    }
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    if (ttfStarted_)
        TTF_Quit();
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (eventsStarted_)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

std::unique_ptr<SdlBackend> CreateSdlBackend(const SdlBackendOptions& options, std::string* error,
                                             SdlFailure* failure) {
    std::string reason;
    std::unique_ptr<SdlBackend> backend(new SdlBackend(options));
    const SdlFailure result = backend->Open(&reason);
    if (failure != nullptr)
        *failure = result;
    if (result != SdlFailure::None) {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    }
    return backend;
}

SdlFailure SdlBackend::Open(std::string* error) {
    RouteSdlLogToEngine();
#if !defined(__EMSCRIPTEN__)
    // An explicit real driver (kmsdrm, say) is left to SDL; otherwise no display variable
    // means no screen.
    const char* requestedDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverForced =
        requestedDriver != nullptr && *requestedDriver != '\0' && !HeadlessDriver(requestedDriver);
    if (!driverForced && !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY")) {
        *error =
            "No display: neither DISPLAY nor WAYLAND_DISPLAY is set (run under a desktop, or "
            "xvfb-run from the Debian package xvfb, or pass --headless)";
        return SdlFailure::NoDisplay;
    }
#endif

    // Touches stay touches and the mouse stays the mouse; each is handled once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL's events start on their own first: starting a subsystem also opens D-Bus and looks
    // up some fifty of its functions, and each lookup waits while the preload below holds the
    // dynamic loader (20 ms for the driver), which would stall the video start behind it.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        *error = "SDL cannot start its events: " + SdlError();
        return SdlFailure::Other;
    }
    eventsStarted_ = true;
#if !defined(__EMSCRIPTEN__)
    // The GL driver loads while SDL's video starts; the window's context finds it loaded.
    GlDriverPreload driverPreload;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = "No display: SDL cannot open one (" + SdlError() +
                 "); check DISPLAY or WAYLAND_DISPLAY, or pass --headless";
        return SdlFailure::NoDisplay;
    }
    videoStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || HeadlessDriver(driver)) {
        *error = std::string("No display: SDL started on its ") + (driver ? driver : "null") +
                 " video driver, which shows nothing";
        return SdlFailure::NoDisplay;
    }

    std::optional<FontFiles> fonts = TextCache::FindFonts(options_.fontDirectory, error);
    if (!fonts)
        return SdlFailure::MissingFont;
    if (TTF_Init() != 0) {
        *error = std::string("Text rendering cannot start: ") + TTF_GetError() +
                 "; reinstall libsdl2-ttf-2.0-0";
        return SdlFailure::Other;
    }
    ttfStarted_ = true;

#if defined(__EMSCRIPTEN__)
    // OpenGL ES 3.0, which the browser gives as WebGL2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options_.width, 1), std::max(options_.height, 1),
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        const std::string why = SdlError();
        const bool noGl = why.find("GL") != std::string::npos;
        *error =
            (noGl ? "No OpenGL 3.3: " : "The window cannot be opened: ") + why +
            (noGl ? "; install Mesa's OpenGL drivers (libgl1-mesa-dri) or a newer driver" : "");
        return noGl ? SdlFailure::NoOpenGL : SdlFailure::Other;
    }
    SDL_SetWindowMinimumSize(window_, 1, 1);
    glContext_ = SDL_GL_CreateContext(window_);
#if defined(__EMSCRIPTEN__)
    if (glContext_ == nullptr) {
        *error = "No WebGL2: the browser gives no WebGL2 context (" + SdlError() + ")";
        return SdlFailure::NoOpenGL;
    }
#else
    if (glContext_ == nullptr || epoxy_gl_version() < 33) {
        *error =
            "No OpenGL 3.3: the driver gives no OpenGL 3.3 core context (" +
            (glContext_ == nullptr ? SdlError() : "version " + std::to_string(epoxy_gl_version())) +
            "); install Mesa's OpenGL drivers (libgl1-mesa-dri) or a newer graphics driver";
        return SdlFailure::NoOpenGL;
    }
#endif
#if defined(__EMSCRIPTEN__)
    // The browser shows each frame at the display's refresh; SDL's swap interval would change
    // the page's frame loop instead.
    vsync_ = true;
#else
    // Adaptive vsync first, then plain vsync; without either the frame limiter paces alone.
    vsync_ = options_.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!vsync_)
        SDL_GL_SetSwapInterval(0);
#endif

    renderer_ = std::make_unique<GlRenderer>();
    std::string problem;
    if (!renderer_->Init(&problem)) {
        *error = "No OpenGL 3.3: " + problem;
        return SdlFailure::NoOpenGL;
    }
    text_ = std::make_unique<TextCache>();
    if (!text_->Open(*fonts, error))
        return SdlFailure::MissingFont;

    RefreshDrawableSize();
    LogInfo(std::string("Window open: ") + std::to_string(drawableWidth_) + " x " +
            std::to_string(drawableHeight_) + " pixels, " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
            (vsync_ ? ", vsync" : ", frame limiter"));
    return SdlFailure::None;
}

void SdlBackend::RefreshDrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    drawableWidth_ = width;
    drawableHeight_ = height;
}

void SdlBackend::Poll(Engine& engine) {
    events_->Pump(engine, window_);
    RefreshDrawableSize();
}

double SdlBackend::FrameStep(Engine& engine) {
    // The first step is nominal; the real time before it is the app's start-up (loading,
    // opening the window), so that real time counts from the app's start.
    if (lastCounter_ == 0)
        engine.time().SetRealTimeBeforeFirstFrame(SecondsSinceAppStart() - kFirstFrameStep);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double step = lastCounter_ == 0 ? kFirstFrameStep
                                          : static_cast<double>(now - lastCounter_) /
                                                static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return step;
}

void SdlBackend::Render(Engine& engine) {
    const glm::ivec2 size{drawableWidth_, drawableHeight_};
    if (size.x > 0 && size.y > 0) {
        DrawFrame(engine, size);

        const bool frameShot = options_.screenshot && !frameScreenshotTaken_ &&
                               engine.time().FrameCount() >= options_.screenshotFrame;
        if (frameShot || requestedScreenshot_) {
            const std::vector<std::uint8_t> pixels = ReadFramebuffer(size.x, size.y);
            if (frameShot) {
                frameScreenshotTaken_ = true;
                WritePng(*options_.screenshot, size.x, size.y, pixels);
            }
            if (requestedScreenshot_) {
                WritePng(*requestedScreenshot_, size.x, size.y, pixels);
                requestedScreenshot_.reset();
            }
        }
    } else {
        // Nothing drawn: the frame before goes up now.
        Present();
    }
    presentPending_ = true;
}

void SdlBackend::Present() {
    if (!presentPending_)
        return;
    SDL_GL_SwapWindow(window_);
    presentPending_ = false;
}

void SdlBackend::DrawFrame(Engine& engine, glm::ivec2 size) {
    // The first picture goes up as soon as it can; the frame after it prepares the renderer's
    // shaders, while the boot screen shows, so the first game frame does not wait for them.
    if (!warmedUp_ && engine.time().FrameCount() >= 2) {
        Present();
        renderer_->WarmUp(size);
        warmedUp_ = true;
    }
    // Collecting and preparing the streams need no drawing: when frames run back to back they
    // overlap the driver's finishing the previous frame, which goes up only after them.
    sceneCollector_->Collect(engine.scene(), size, *frame_);
    guiCollector_->Collect(engine.scene(), size, *text_, *frame_);
    renderer_->Prepare(*frame_, size);
    Present();
    renderer_->Draw(*frame_, size);
    text_->EndFrame();
}

void SdlBackend::WaitForNextFrame(Engine& engine) {
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
    // No rate set yet (the boot scene): the platform's default of 60, as on a phone.
    constexpr int kDefaultFrameRate = 60;
    const int rate =
        engine.time().TargetFrameRate() > 0 ? engine.time().TargetFrameRate() : kDefaultFrameRate;
    double wait = pacer_->WaitBeforeNextFrame(now, rate);
    // The real time now, on the engine's clock: its time at this frame's start plus what has
    // passed since.
    if (const std::optional<double> by = engine.time().RequestedFrameBy()) {
        const double sinceFrameStart =
            static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) /
            static_cast<double>(SDL_GetPerformanceFrequency());
        wait = std::clamp(*by - (engine.time().RealTimeExact() + sinceFrameStart), 0.0, wait);
    }
    // The picture goes up before any idle time (or the wait for the display's refresh); when
    // the next frame follows at once it goes up once that frame has been collected.
    if (wait > 0.0 || vsync_)
        Present();
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void SdlBackend::SetAppPaused(Engine& engine, bool paused) {
    events_->SetPaused(engine, paused);
}

int SdlBackend::LastDrawCalls() const {
    return renderer_ ? renderer_->DrawCalls() : 0;
}

glm::vec2 SdlBackend::ScreenSize() const {
    return {static_cast<float>(std::max(drawableWidth_, 1)),
            static_cast<float>(std::max(drawableHeight_, 1))};
}

bool SdlBackend::RequestScreenshot(const std::filesystem::path& file) {
    requestedScreenshot_ = file;
    return true;
}

void SdlBackend::ResizeWindow(int width, int height) {
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    RefreshDrawableSize();
}

}  // namespace engine
