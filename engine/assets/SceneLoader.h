#pragma once
// Asynchronous scene loading with held activation. Reading and parsing a scene file and its
// templates runs on a background thread in the windowed game and inline in headless runs;
// progress rises to 0.9 and stays there while activation is held; once allowed, the scene is
// activated on the main thread at the start of the next frame, replacing the current one and
// keeping the objects marked to survive.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Template.h"

namespace engine {

class Engine;

class SceneLoadOperation {
public:
    float Progress() const { return progress_.load(); }
    bool IsDone() const { return done_.load(); }
    bool Failed() const { return failed_.load(); }
    bool AllowSceneActivation() const { return allowActivation_.load(); }
    void SetAllowSceneActivation(bool allow) { allowActivation_.store(allow); }
    const std::string& SceneName() const { return sceneName_; }

private:
    friend class SceneLoader;
    std::string sceneName_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> allowActivation_{true};
    std::atomic<bool> parsed_{false};
    std::shared_ptr<const Template> parsedScene_;
};

class SceneLoader {
public:
    SceneLoader(Engine& engine, bool background) : engine_(engine), background_(background) {}
    ~SceneLoader();

    // Starts loading the named scene ("Game"). A load already in flight is replaced.
    std::shared_ptr<SceneLoadOperation> LoadAsync(const std::string& sceneName);
    // Activates a parsed, allowed load. Called by the engine at the start of each frame.
    void ActivatePending();
    // Whether the next ActivatePending replaces the scene: a load is parsed, sound and allowed.
    bool ActivationDue() const;
    // The templates in this resource folder ("Prefabs") and below are read along with every
    // scene, on the loader's thread: what the scene's code instantiates by name later (a stage's
    // buildings, its people) then needs no file reading or parsing in its first frame.
    void AlsoPreload(std::string resourceFolder);
    // A template that every scene loaded from now on cannot be played without (the game makes
    // its buildings and its character from theirs by name). A load whose required template is
    // missing or does not parse fails, as a missing scene does, and the log names it.
    void AlsoRequire(std::string templatePath);

private:
    void Parse(const std::shared_ptr<SceneLoadOperation>& operation);

    Engine& engine_;
    bool background_;
    std::vector<std::string> preloadFolders_;
    std::vector<std::string> requiredTemplates_;
    std::shared_ptr<SceneLoadOperation> pending_;
    std::thread worker_;
};

}  // namespace engine
