#include "engine/assets/SceneLoader.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// A held load stops here until its activation is allowed.
constexpr float kHeldProgress = 0.9f;

// Loads (and so caches) every template that a scene names by a template node.
void PreloadNested(Resources& resources, const TemplateNode& node) {
    if (!node.templatePath.empty()) {
        if (auto nested = resources.LoadTemplate(node.templatePath)) {
            PreloadNested(resources, nested->root);
        }
    }
    for (const auto& child : node.children)
        PreloadNested(resources, child);
}
}  // namespace

SceneLoader::~SceneLoader() {
    if (worker_.joinable())
        worker_.join();
}

void SceneLoader::Parse(const std::shared_ptr<SceneLoadOperation>& operation) {
    Resources& resources = engine_.resources();
    auto scene = resources.LoadTemplate("Scenes/" + operation->sceneName_);
    if (scene) {
        PreloadNested(resources, scene->root);
        operation->parsedScene_ = scene;
        operation->progress_.store(kHeldProgress);
    } else {
        operation->failed_.store(true);
    }
    operation->parsed_.store(true);
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadAsync(const std::string& sceneName) {
    if (worker_.joinable())
        worker_.join();
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->sceneName_ = sceneName;
    pending_ = operation;
    if (background_) {
        worker_ = std::thread([this, operation] { Parse(operation); });
    } else {
        Parse(operation);
    }
    return operation;
}

void SceneLoader::ActivatePending() {
    if (!pending_ || !pending_->parsed_.load())
        return;
    if (worker_.joinable())
        worker_.join();
    std::shared_ptr<SceneLoadOperation> operation = pending_;
    if (operation->failed_.load()) {
        LogError(
            fmt::format("Scene loader: scene \"{}\" cannot be loaded; staying on the current "
                        "scene",
                        operation->sceneName_));
        pending_.reset();
        return;
    }
    if (!operation->allowActivation_.load())
        return;
    pending_.reset();
    engine_.ActivateScene(*operation->parsedScene_);
    operation->progress_.store(1.0f);
    operation->done_.store(true);
}

}  // namespace engine
