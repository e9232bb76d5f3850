#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>

namespace engine {

namespace {
// Where the page's data package puts the fonts (see the web build's --preload-file).
constexpr const char* kFontFolder = "/fonts";
}  // namespace

void SyncWebDataFolder() {
    // Module.rooftopsSyncData is set up by web.js, before main.
    EM_ASM({
        if (Module["rooftopsSyncData"])
            Module["rooftopsSyncData"]();
    });
}

void WebBackend::Render(Engine& engine) {
    canvas_->Render(engine);
    EM_ASM({
        if (window["rooftopsFrameDrawn"])
            window["rooftopsFrameDrawn"]();
    });
}

void WebBackend::WaitForNextFrame(Engine& engine) {
    (void)engine;
    canvas_->Present();
    SyncWebDataFolder();
}

std::unique_ptr<WebBackend> CreateWebBackend(SdlBackendOptions options, std::string* error,
                                             SdlFailure* failure) {
    if (options.fontDirectory.empty())
        options.fontDirectory = kFontFolder;
    // The browser paces the frames to the display itself.
    options.vsync = false;
    std::unique_ptr<SdlBackend> canvas = CreateSdlBackend(options, error, failure);
    if (!canvas)
        return nullptr;
    return std::make_unique<WebBackend>(std::move(canvas));
}

}  // namespace engine
