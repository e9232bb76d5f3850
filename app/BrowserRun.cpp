#include "app/BrowserRun.h"

#include <emscripten.h>

#include <string>

#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebFrameLoop.h"

namespace rooftops {

namespace {
// The page's one app, alive as long as the page (the loop holds it).
App* pageApp = nullptr;

// The page says so in place of the game (Module.onStartFailed of the page's shell); a returning
// main does not end a page's runtime, so the page would not learn it otherwise.
EM_JS(void, TellPageStartFailed, (int code), {
    if (Module["onStartFailed"])
        Module["onStartFailed"](code);
});
}  // namespace

int RunInBrowser(std::unique_ptr<App> app) {
    if (std::optional<int> failed = app->Start()) {
        TellPageStartFailed(*failed);
        return *failed;
    }
    pageApp = app.get();
    std::shared_ptr<App> owner(std::move(app));
    engine::RunBrowserFrameLoop([owner] { return owner->Step(); },
                                [owner] {
                                    owner->Finish();
                                    pageApp = nullptr;
                                    // What the quit path wrote goes to IndexedDB too.
                                    engine::SyncWebDataFolder();
                                });
    return 0;
}

}  // namespace rooftops

// Where the page's tests touch a GUI object: "x y" in drawable pixels from the bottom left, or
// "" when `path` names no active GUI object. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rooftops_gui_center(const char* path) {
    static std::string point;
    point.clear();
    if (rooftops::pageApp != nullptr && path != nullptr) {
        if (std::optional<glm::vec2> centre = rooftops::pageApp->GuiCenter(path))
            point = std::to_string(centre->x) + " " + std::to_string(centre->y);
    }
    return point.c_str();
}

// The page's scene hook: the live scene as --dump-scene writes it, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rooftops_scene_json() {
    static std::string json;
    json = rooftops::pageApp != nullptr ? rooftops::pageApp->SceneJson() : std::string("{}");
    return json.c_str();
}
