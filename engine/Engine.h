#pragma once
// The engine instance: owns the backend, time, input, resources, preferences, the live scene,
// the platform services and the frame systems, and runs one frame in the fixed order:
//
//   poll the backend (input, app events) -> frame-start hook (input scripts) -> advance time
//   -> scene activation -> start new components -> fixed steps (physics) -> updates
//   -> due timed sequences -> tweens -> late updates (camera) -> end-of-frame destructions
//   -> render -> wait for the target frame rate
//
// There is one engine per process while it runs; Engine::Get() reaches it from the framework's
// static facades.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/FrameSystem.h"
#include "engine/ServiceLocator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/backend/Backend.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

class SceneLoader;

struct EngineConfig {
    std::filesystem::path dataDir;
    std::filesystem::path resourcesDir;
    bool persistentPrefs = true;  // false: preferences in memory only
};

class Engine {
public:
    Engine(std::unique_ptr<Backend> backend, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Only valid while one exists.
    static Engine& Get();
    static bool Exists();

    Time& time() { return time_; }
    Input& input() { return input_; }
    Scene& scene() { return *scene_; }
    Resources& resources() { return *resources_; }
    // Opened at the start of the second frame, or at the first call before that: a first
    // start creates the store with a synced commit, which the first picture need not wait for.
    Preferences& prefs() { return prefs_ ? *prefs_ : OpenPreferences(); }
    ServiceLocator& services() { return services_; }
    ComponentRegistry& registry() { return registry_; }
    Backend& backend() { return *backend_; }
    SceneLoader& sceneLoader() { return *sceneLoader_; }
    const EngineConfig& config() const { return config_; }
    const std::filesystem::path& DataDir() const { return config_.dataDir; }

    void AddSystem(FrameSystem& system) { systems_.push_back(&system); }
    void RemoveSystem(FrameSystem& system);

    // Runs at the start of each frame, after polling and before the updates.
    void SetFrameStartHook(std::function<void(std::int64_t frame)> hook) {
        frameStartHook_ = std::move(hook);
    }

    void RunFrame();
    // The frame completes, then the loop stops after the quit hooks have run.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Runs the quit hooks of every component once (the normal quit path).
    void Quit();

    // App events, delivered to every running component at once.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // Replaces the scene with the named one ("Game" is Scenes/Game.json) at once. Objects
    // kept across loads stay. False (logged) when it does not load.
    bool LoadSceneNow(const std::string& name);
    // Replaces the scene with a parsed scene file (the scene loader's activation).
    void ActivateScene(const Template& scene);

private:
    Preferences& OpenPreferences();

    std::unique_ptr<Backend> backend_;
    EngineConfig config_;
    Time time_;
    Input input_;
    ComponentRegistry registry_;
    ServiceLocator services_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneLoader> sceneLoader_;
    std::vector<FrameSystem*> systems_;
    std::function<void(std::int64_t)> frameStartHook_;
    bool quitRequested_ = false;
    bool quitSent_ = false;
};

}  // namespace engine
