#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/Engine.h"

namespace engine {

namespace {
// Where the page's data package puts the fonts (see the web build's --preload-file).
constexpr const char* kFontFolder = "/fonts";

EM_BOOL OnVisibilityChange(int eventType, const EmscriptenVisibilityChangeEvent* event,
                           void* backend) {
    (void)eventType;
    static_cast<WebBackend*>(backend)->PageHidden(event->hidden != 0);
    return EM_FALSE;
}

// The page going into or coming out of the browser's back-forward cache, or closing: browsers
// that skip the visibility change there still send these. The backend's address is kept by
// the listeners until StopListeningForPageHide.
EM_JS(void, ListenForPageHide, (void* backend), {
    var hidden = function(value) {
        return function() {
            Module["_rooftops_page_hidden"](backend, value);
        };
    };
    Module["rooftopsPageListeners"] = [ [ "pagehide", hidden(1) ], [ "pageshow", hidden(0) ] ];
    Module["rooftopsPageListeners"].forEach(
        function(entry) { window.addEventListener(entry[0], entry[1]); });
});

EM_JS(void, StopListeningForPageHide, (), {
    (Module["rooftopsPageListeners"] || []).forEach(function(entry) {
        window.removeEventListener(entry[0], entry[1]);
    });
    Module["rooftopsPageListeners"] = [];
});
}  // namespace

WebBackend::WebBackend(std::unique_ptr<SdlBackend> canvas) : canvas_(std::move(canvas)) {
    // SDL's own visibility listener goes first: it queues the change as a window event for the
    // next frame, which comes only once the page is shown again, and would then pause the app a
    // second time after this backend has resumed it.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibilityChange);
    ListenForPageHide(this);
}

WebBackend::~WebBackend() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    StopListeningForPageHide();
}

void WebBackend::PageHidden(bool hidden) {
    // Before the engine runs there is nothing to pause and nothing written.
    if (!Engine::Exists())
        return;
    canvas_->SetAppPaused(Engine::Get(), hidden);
    if (hidden)
        SyncWebDataFolder();
}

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

// The page's hide and show listeners (ListenForPageHide) call in here.
extern "C" EMSCRIPTEN_KEEPALIVE void rooftops_page_hidden(engine::WebBackend* backend, int hidden) {
    backend->PageHidden(hidden != 0);
}
