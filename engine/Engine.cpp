/*
 * Builds the parts of a running game, drives them one frame at a time and takes them down in a set
 * order. The constructor registers the instance that Get() hands out, then creates resources,
 * scene and scene loader. After that RunFrame passes control between the backend, the scene and
 * the registered frame systems. A scene change replaces the objects inside the same Scene.
 */
#include "engine/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>

#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
Engine* running = nullptr;
// Fixed steps run per frame at most; a longer frame lets physics fall behind instead of
// spiralling.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Engine& Engine::Get() {
    assert(running != nullptr && "no engine is running");
    return *running;
}

bool Engine::Exists() {
    return running != nullptr;
}

Engine::Engine(std::unique_ptr<Backend> backend, EngineConfig config)
    : backend_(std::move(backend)), config_(std::move(config)) {
    // Registered first, so code that runs while the parts below are built can already call Get().
    running = this;
    resources_ = std::make_unique<Resources>(config_.resourcesDir, registry_);
    if (config_.persistentPrefs) {
        std::error_code failure;
        std::filesystem::create_directories(config_.dataDir, failure);
        if (failure) {
            LogError(fmt::format("Data folder {} cannot be created: {}", config_.dataDir.string(),
                                 failure.message()));
        }
    }
    scene_ = std::make_unique<Scene>(*this);
    sceneLoader_ = std::make_unique<SceneLoader>(*this, backend_->LoadsScenesInBackground());
}

Engine::~Engine() {
    // The systems hear of the clearing while the scene's objects still exist, and Get() keeps
    // working until the scene is gone, so components can use it while they are destroyed.
    sceneLoader_.reset();
    for (FrameSystem* system : systems_)
        system->BeforeSceneClear();
    scene_.reset();
    systems_.clear();
    if (running == this)
        running = nullptr;
}

Preferences& Engine::OpenPreferences() {
    prefs_ = config_.persistentPrefs ? Preferences::Open(config_.dataDir / "prefs.sqlite")
                                     : Preferences::InMemory();
    return *prefs_;
}

void Engine::RemoveSystem(FrameSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Engine::RunFrame() {
    // The second frame opens the preferences, once the first picture is up.
    if (!prefs_ && time_.FrameCount() > 0)
        OpenPreferences();
    input_.BeginFrame();
    backend_->Poll(*this);
    if (frameStartHook_)
        frameStartHook_(time_.FrameCount() + 1);
    time_.Advance(backend_->FrameStep(*this));

    // Activation comes before StartPending, so the components of a new scene start and get their
    // first update in this same frame.
    sceneLoader_->ActivatePending();
    scene_->StartPending();

    double& accumulator = time_.FixedAccumulator();
    const float step = time_.FixedDeltaTime();
    // A step of 0 skips the loop, which would otherwise not move forward. With a step of 0.02 and
    // 0.05 in the accumulator, two steps run and 0.01 waits for a later frame; the 1e-7 absorbs
    // rounding.
    for (int steps = 0; step > 0.0f && accumulator + 1e-7 >= step; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            // The time still owed is dropped: of 0.2 seconds at a step of 0.02, eight steps run
            // and the last 0.04 is discarded.
            accumulator = 0.0;
            break;
        }
        accumulator -= static_cast<double>(step);
        scene_->FixedUpdate();
        for (FrameSystem* system : systems_)
            system->FixedStep(step);
    }

    scene_->Update();
    scene_->Sequences().ResumeDue();
    for (FrameSystem* system : systems_)
        system->AfterSequences();
    scene_->LateUpdate();
    for (FrameSystem* system : systems_)
        system->AfterLateUpdate();
    scene_->FlushDestroyed();

    // A frame whose scene the loader replaces as the next one starts is not drawn: its picture
    // would be replaced at once, and the next frame, the new scene's first, comes sooner.
    if (!sceneLoader_->ActivationDue())
        backend_->Render(*this);
    backend_->WaitForNextFrame(*this);
}

void Engine::Quit() {
    if (quitSent_)
        return;
    // Set before the hooks run, so a hook that calls Quit again returns at once.
    quitSent_ = true;
    scene_->BroadcastApplicationQuit();
}

void Engine::SendApplicationPause(bool paused) {
    scene_->BroadcastApplicationPause(paused);
}

void Engine::SendApplicationFocus(bool focused) {
    if (!focused)
        input_.ReleaseAll();
    scene_->BroadcastApplicationFocus(focused);
}

void Engine::ActivateScene(const Template& scene) {
    for (FrameSystem* system : systems_)
        system->BeforeSceneClear();
    scene_->ClearForLoad();
    resources_->InstantiateScene(scene, *scene_);
}

bool Engine::LoadSceneNow(const std::string& name) {
    // Loaded before anything is cleared, so a failure leaves the current scene as it was.
    auto scene = resources_->LoadTemplate("Scenes/" + name);
    if (!scene) {
        LogError(fmt::format("Scene \"{}\" cannot be loaded", name));
        return false;
    }
    ActivateScene(*scene);
    return true;
}

}  // namespace engine
