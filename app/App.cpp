/*
 * Drives one run of the game from its command-line options to an exit code. Start settles the
 * backend first, because a fallback to the demo changes the later choices of data folder, autoplay
 * and sound, then locks the folder, builds the engine and loads the first scene. Step is then
 * called until it gives false, and Finish follows. The state shared by these steps sits in a
 * heap-allocated Running, so references into it, such as those held by the frame-start hook, stay
 * good between calls. A benchmark run ends inside Start and reaches neither Step nor Finish.
 */
#include "app/App.h"

#include <fmt/format.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "app/Autoplay.h"
#include "app/Benchmarks.h"
#include "app/DeferredAudio.h"
#include "app/InputScript.h"
#include "app/QuitSignals.h"
#include "app/SceneDump.h"
#include "engine/Engine.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/assets/SceneLoader.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlHaptics.h"
#if defined(__EMSCRIPTEN__)
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebPlatformServices.h"
#endif
#include "engine/gui/GuiLayout.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/DataFolderLock.h"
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
    // Named after the process, so that a later run can remove the folder of one that was
    // killed before it could.
    ThrowawayFolder() {
        const auto temporary = std::filesystem::temp_directory_path();
        engine::RemoveAbandonedFolders(temporary, "rooftops-demo-");
        // mkdtemp overwrites the six X's in place, so it needs a writable string that holds the
        // whole path. For process 412 the pattern ends in rooftops-demo-412-XXXXXX. If no folder
        // can be made, path_ stays empty.
        std::string pattern =
            temporary / ("rooftops-demo-" + std::to_string(::getpid()) + "-XXXXXX");
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = made;
    }
    // Removes the folder with all that the run wrote in it. The error_code overload keeps a failed
    // removal from throwing out of a destructor.
    ~ThrowawayFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::unique_ptr<engine::Backend> CreateWindowBackend(const engine::SdlBackendOptions& options,
                                                     std::string* error,
                                                     engine::SdlFailure* failure) {
#if defined(__EMSCRIPTEN__)
    return engine::CreateWebBackend(options, error, failure);
#else
    return engine::CreateSdlBackend(options, error, failure);
#endif
}

void InstallPlatformServices(engine::Engine& engine, const engine::PlatformOptions& options) {
#if defined(__EMSCRIPTEN__)
    engine::InstallWebPlatformServices(engine, options);
#else
    engine::InstallDesktopPlatformServices(engine, options);
    engine.services().Set<engine::Haptics>(engine::CreateSdlHaptics());
#endif
}

bool HasDisplay() {
#if defined(__EMSCRIPTEN__)
    // The page's canvas.
    return true;
#endif
    // A variable that is set but empty counts as no display, the same as one that is unset. A
    // display named here may still be unreachable, which Start learns only when it creates the
    // window.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

// Works down a list of candidates and collects in `unusual` why each earlier one was passed over.
// With XDG_DATA_HOME=data and HOME=/home/u, the first is rejected as relative and the result is
// /home/u/.local/share/rooftops, with a note. An empty XDG_DATA_HOME is treated as unset and adds
// no note.
std::filesystem::path DefaultDataDir(std::string* note) {
    // The XDG rules: XDG_DATA_HOME only when it is an absolute path, else ~/.local/share.
    std::string unusual;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        if (std::filesystem::path(xdg).is_absolute())
            return std::filesystem::path(xdg) / "rooftops";
        unusual = fmt::format("XDG_DATA_HOME ({}) is not an absolute path and is ignored", xdg);
    }
    std::filesystem::path home;
    if (const char* given = std::getenv("HOME");
        given && std::filesystem::path(given).is_absolute()) {
        home = given;
    } else {
        // Appends to the XDG remark if there is one, with "; " between the two, so that one note
        // can carry both reasons.
        unusual += std::string(unusual.empty() ? "" : "; ") +
                   (given && *given ? fmt::format("HOME ({}) is not an absolute path", given)
                                    : std::string("HOME is not set"));
        if (const passwd* entry = ::getpwuid(::getuid());
            entry && entry->pw_dir && std::filesystem::path(entry->pw_dir).is_absolute()) {
            home = entry->pw_dir;
        } else {
            // Last resort when the password database has no absolute home either. If the current
            // folder cannot be read, home stays empty and the result is the relative path
            // .local/share/rooftops.
            std::error_code failure;
            home = std::filesystem::current_path(failure);
        }
    }
    const std::filesystem::path chosen = home / ".local" / "share" / "rooftops";
    // The caller's string is written only when there is something to report, so an empty string
    // passed in stays empty for a usual choice.
    if (note && !unusual.empty())
        *note = unusual + "; the data folder is " + chosen.string();
    return chosen;
}

std::filesystem::path DefaultResourcesDir() {
    std::error_code failure;
    // The link gives the executable's real location, whatever the working folder is. Where it
    // cannot be read, or has no resources folder beside it, the path built into the program is
    // used.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        auto beside = executable.parent_path() / "resources";
        if (std::filesystem::is_directory(beside, failure))
            return beside;
    }
    return ROOFTOPS_SOURCE_RESOURCES;
}

// What a run holds from Start to Finish. Declared in the order they must be built: the audio
// before the engine, which refers to it until the end; the data folder (made only for a run
// that needs one) and its lock outlive the engine.
struct App::Running {
    // Destroyed last, since members go in reverse order: the lock is let go before the folder is
    // deleted.
    std::optional<ThrowawayFolder> throwaway;
    std::optional<engine::DataFolderLock> folderLock;
    std::optional<InputScript> script;
    std::unique_ptr<DeferredAudio> audio;
    std::unique_ptr<engine::Engine> engine;
    // Holds a reference to the engine, so it comes after it here and is destroyed first.
    std::unique_ptr<Autoplay> autoplay;
};

App::App(CommandLine options) : options_(std::move(options)) {}

// Defined here because the unique_ptr can delete a Running only where that type is complete; the
// header merely declares it.
App::~App() = default;

int App::Run() {
    if (std::optional<int> failed = Start())
        return *failed;
    while (Step()) {
    }
    return Finish();
}

// An empty result means the run may go on to Step. Code 1 stands for a window that failed or a
// data folder in use, and 2 for resources, a script or a first scene that could not be loaded. A
// benchmark hands back its own result the same way, so a value here is not necessarily a failure.
std::optional<int> App::Start() {
    engine::InitLogging(options_.logFile);
    running_ = std::make_unique<Running>();
    // Before any SDL subsystem starts, so that SDL never takes the two signals over.
    InstallQuitSignalHandlers();

    bool headless = options_.headless;
    // Set only when a window was wanted but there is no display. A run that asked for headless
    // leaves it false, and so keeps the normal data folder and does not start the bot by itself.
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
        backend = CreateWindowBackend(window, &error, &failure);
        // Only a missing display falls back to the demo; any other window failure ends the run
        // with its error.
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
        // Gives the demo an end, as 0 stages would let the bot play on forever. A count given by
        // the user is kept.
        if (!options_.stages)
            options_.stages = 3;
    }

    engine::EngineConfig config;
    // An explicit folder wins even for a demo or a benchmark, which otherwise get the throwaway
    // one.
    if (options_.dataDir) {
        config.dataDir = *options_.dataDir;
    } else if (demo || options_.benchmark) {
        config.dataDir = running_->throwaway.emplace().Path();
    } else {
        std::string unusual;
        config.dataDir = DefaultDataDir(&unusual);
        if (!unusual.empty())
            engine::LogWarning(unusual);
    }
    // One game per data folder: a second one would overwrite the first one's progress.
    std::optional<engine::DataFolderLock>& folderLock = running_->folderLock;
    {
        std::error_code ignored;
        // An error here is not reported on its own, because taking the lock in the folder comes
        // next and has its own message. Only a folder in use stops the run; when the lock fails
        // for another reason, the game warns and plays on without it.
        std::filesystem::create_directories(config.dataDir, ignored);
        bool inUse = false;
        std::string error;
        folderLock = engine::DataFolderLock::Take(config.dataDir, inUse, error);
        if (inUse) {
            engine::LogError(error + "; close it first, or give this one its own --data-dir");
            return 1;
        }
        if (!folderLock)
            engine::LogWarning(error);
    }
    config.resourcesDir = options_.resources ? *options_.resources : DefaultResourcesDir();
    if (!std::filesystem::is_directory(config.resourcesDir)) {
        engine::LogError(fmt::format("The resources folder {} does not exist; pass --resources DIR",
                                     config.resourcesDir.string()));
        return 2;
    }
    // Done before the engine exists and a scene loads, so that their draws from the global source
    // already follow the seed.
    if (options_.seed)
        engine::Random::Global().Seed(*options_.seed);

    std::optional<InputScript>& script = running_->script;
    if (options_.script) {
        script = InputScript::Load(*options_.script);
        if (!script)
            return 2;
        script->SetGuiLocator(
            [](const engine::GameObject& object) { return engine::gui::ScreenCenterOf(object); });
    }

    // A window always has sound; a headless run only when asked (--audio).
#if defined(__EMSCRIPTEN__)
    constexpr bool kSoundAfterFirstTouch = true;
#else
    constexpr bool kSoundAfterFirstTouch = false;
#endif
    running_->audio =
        std::make_unique<DeferredAudio>(!headless || options_.audio, kSoundAfterFirstTouch);
    running_->engine = std::make_unique<engine::Engine>(std::move(backend), config);
    engine::Engine& engine = *running_->engine;
    RegisterAllComponents(engine.registry());
    engine::InstallWorldServices(engine);
    // The stage's buildings, its people, the player and the ladder are made from these by
    // name: read them behind the boot screen, not in the game scene's first frame.
    engine.sceneLoader().AlsoPreload("Prefabs");
    for (std::string& required : RequiredTemplates())
        engine.sceneLoader().AlsoRequire(std::move(required));
    engine::InstallGuiServices(engine);
    engine::PlatformOptions platform;
    platform.openedFromNotification = options_.openedFromNotification;
    InstallPlatformServices(engine, platform);
    engine::InstallAudioService(engine, false);
    engine.AddSystem(*running_->audio);
    ShowFpsLabel(engine, options_.showFps);
    if (options_.benchmark) {
        // A benchmark never reaches Step, where a received signal is acted on. With the default
        // handling back, Ctrl+C ends it at once.
        RestoreDefaultQuitSignals();
        return RunBenchmark(*options_.benchmark, engine, std::cout);
    }

    std::unique_ptr<Autoplay>& autoplay = running_->autoplay;
    if (options_.autoplay) {
        AutoplayOptions bot;
        bot.missProbability = options_.autoplayMiss;
        bot.stages = options_.stages.value_or(0);
        // The bot's generator is separate from the global one, though --seed gives both the same
        // number. Without --seed the bot's misses differ from run to run.
        bot.seed = options_.seed.value_or(std::random_device{}());
        autoplay = std::make_unique<Autoplay>(engine, bot, std::cout);
    }

    // The script's input is applied before the bot's. Finished is checked right after the bot has
    // acted, so the quit is requested in the very frame that ends the last stage; that frame still
    // completes, and the next Step gives false.
    engine.SetFrameStartHook([&engine, &script, &autoplay](std::int64_t frame) {
        if (script)
            script->Apply(frame, engine);
        if (autoplay) {
            autoplay->OnFrameStart(frame);
            if (autoplay->Finished())
                engine.RequestQuit();
        }
    });

    // Boot is optional: when its scene text cannot be loaded, the run starts directly in Game.
    const std::string firstScene =
        engine.resources().LoadText("Scenes/Boot") ? std::string("Boot") : std::string("Game");
    if (!engine.LoadSceneNow(firstScene))
        return 2;
    return std::nullopt;
}

// Both end conditions are tested before a frame runs, so a limit of 0 frames runs none.
bool App::Step() {
    engine::Engine& engine = *running_->engine;
    if (engine.QuitRequested())
        return false;
    if (options_.frames && engine.time().FrameCount() >= *options_.frames)
        return false;
    engine.RunFrame();
    // Signals are polled between frames, so a frame is never cut short. The call still gives true;
    // the next one sees the request and ends the loop, which leads to Finish as for any other
    // quit. A signal that arrives when a quit is already requested is not logged.
    if (const int signal = QuitSignalReceived(); signal != 0 && !engine.QuitRequested()) {
        engine::LogInfo(
            fmt::format("{} received: quitting", signal == SIGINT ? "SIGINT" : "SIGTERM"));
        engine.RequestQuit();
    }
    return true;
}

// Needs a Start that gave no exit code, since it uses the engine unchecked. Quit comes first, so
// the summary and the scene dump show the state it leaves behind.
int App::Finish() {
    engine::Engine& engine = *running_->engine;
    engine.Quit();
    if (running_->autoplay)
        running_->autoplay->PrintSummary(std::cout);
    if (options_.dumpScene)
        WriteSceneDump(engine.scene(), *options_.dumpScene);
    return 0;
}

std::string App::SceneJson() const {
    // Both checks are needed: Start creates Running early, and the engine only after the folders,
    // the lock and the script have passed.
    if (!running_ || !running_->engine)
        return {};
    return DumpScene(running_->engine->scene());
}

std::optional<glm::vec2> App::GuiCenter(std::string_view path) const {
    if (!running_ || !running_->engine)
        return std::nullopt;
    const engine::GameObject* target = running_->engine->scene().Find(path);
    // An object that is active itself but sits under an inactive parent also gives nothing.
    if (target == nullptr || !target->ActiveInHierarchy())
        return std::nullopt;
    return engine::gui::ScreenCenterOf(*target);
}

}  // namespace rooftops
