#include "app/App.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "app/Autoplay.h"
#include "app/Benchmarks.h"
#include "app/DeferredAudio.h"
#include "app/InputScript.h"
#include "app/SceneDump.h"
#include "engine/Engine.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/assets/SceneLoader.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/gui/GuiLayout.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Random.h"
#include "game/AllComponents.h"
#include "ui/FpsDisplay.h"

namespace rooftops {

namespace {

// A folder that lives only for this run (the no-display demo keeps the player's progress
// untouched).
class ThrowawayFolder {
public:
    ThrowawayFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rooftops-demo-XXXXXX");
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = made;
    }
    ~ThrowawayFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "rooftops";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "rooftops";
}

std::filesystem::path DefaultResourcesDir() {
    std::error_code failure;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        auto beside = executable.parent_path() / "resources";
        if (std::filesystem::is_directory(beside, failure))
            return beside;
    }
    return ROOFTOPS_SOURCE_RESOURCES;
}

int App::Run() {
    engine::InitLogging(options_.logFile);

    bool headless = options_.headless;
    bool demo = false;
    if (!headless && !HasDisplay()) {
        engine::LogInfo(
            "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the "
            "headless autoplay demo instead");
        headless = true;
        demo = true;
    }
    std::unique_ptr<engine::Backend> backend;
    if (!headless) {
        engine::SdlBackendOptions window;
        window.screenshot = options_.screenshot;
        window.screenshotFrame = options_.screenshotFrame.value_or(-1);
        std::string error;
        engine::SdlFailure failure = engine::SdlFailure::None;
        backend = engine::CreateSdlBackend(window, &error, &failure);
        if (!backend && failure == engine::SdlFailure::NoDisplay) {
            engine::LogInfo(error + ": running the headless autoplay demo instead");
            headless = true;
            demo = true;
        } else if (!backend) {
            engine::LogError(error);
            return 1;
        }
    }
    if (headless)
        backend = std::make_unique<engine::HeadlessBackend>(options_.audio);
    if (options_.benchmark)
        backend = BackendForBenchmark(*options_.benchmark, std::move(backend));
    if (demo) {
        options_.autoplay = true;
        if (!options_.stages)
            options_.stages = 3;
    }

    ThrowawayFolder throwaway;
    engine::EngineConfig config;
    if (options_.dataDir) {
        config.dataDir = *options_.dataDir;
    } else if (demo || options_.benchmark) {
        config.dataDir = throwaway.Path();
    } else {
        config.dataDir = DefaultDataDir();
    }
    config.resourcesDir = options_.resources ? *options_.resources : DefaultResourcesDir();
    if (!std::filesystem::is_directory(config.resourcesDir)) {
        engine::LogError(fmt::format("The resources folder {} does not exist; pass --resources DIR",
                                     config.resourcesDir.string()));
        return 2;
    }
    if (options_.seed)
        engine::Random::Global().Seed(*options_.seed);

    std::optional<InputScript> script;
    if (options_.script) {
        script = InputScript::Load(*options_.script);
        if (!script)
            return 2;
        script->SetGuiLocator(
            [](const engine::GameObject& object) { return engine::gui::ScreenCenterOf(object); });
    }

    // A window always has sound; a headless run only when asked (--audio). Declared before the
    // engine, which refers to it until the end.
    DeferredAudio audio(!headless || options_.audio);
    engine::Engine engine(std::move(backend), config);
    RegisterAllComponents(engine.registry());
    engine::InstallWorldServices(engine);
    // The stage's buildings, its people, the player and the ladder are made from these by
    // name: read them behind the boot screen, not in the game scene's first frame.
    engine.sceneLoader().AlsoPreload("Prefabs");
    engine::InstallGuiServices(engine);
    engine::PlatformOptions platform;
    platform.openedFromNotification = options_.openedFromNotification;
    engine::InstallDesktopPlatformServices(engine, platform);
    engine::InstallAudioService(engine, false);
    engine.AddSystem(audio);
    ShowFpsLabel(engine, options_.showFps);
    if (options_.benchmark)
        return RunBenchmark(*options_.benchmark, engine, std::cout);

    std::unique_ptr<Autoplay> autoplay;
    if (options_.autoplay) {
        AutoplayOptions bot;
        bot.missProbability = options_.autoplayMiss;
        bot.stages = options_.stages.value_or(0);
        bot.seed = options_.seed.value_or(std::random_device{}());
        bot.guiLocator = [](const engine::GameObject& object) {
            return engine::gui::ScreenCenterOf(object);
        };
        autoplay = std::make_unique<Autoplay>(engine, bot, std::cout);
    }

    engine.SetFrameStartHook([&](std::int64_t frame) {
        if (script)
            script->Apply(frame, engine);
        if (autoplay) {
            autoplay->OnFrameStart(frame);
            if (autoplay->Finished())
                engine.RequestQuit();
        }
    });

    const std::string firstScene =
        engine.resources().LoadText("Scenes/Boot") ? std::string("Boot") : std::string("Game");
    if (!engine.LoadSceneNow(firstScene))
        return 2;

    while (!engine.QuitRequested()) {
        if (options_.frames && engine.time().FrameCount() >= *options_.frames)
            break;
        engine.RunFrame();
    }
    engine.Quit();
    if (autoplay)
        autoplay->PrintSummary(std::cout);
    if (options_.dumpScene)
        WriteSceneDump(engine.scene(), *options_.dumpScene);
    return 0;
}

}  // namespace rooftops
