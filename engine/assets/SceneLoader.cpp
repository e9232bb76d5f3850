/*
 * Loads a scene in two steps: LoadAsync creates an operation and has Parse fill the template
 * cache, on a worker thread or inline, and ActivatePending later swaps the scene in on its
 * caller's thread. The operation's atomics carry the state between the two. Parse stores parsed_
 * last, so whoever sees it true may also read failed_ and parsedScene_. A failed load leaves the
 * current scene in place.
 */
#include "engine/assets/SceneLoader.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/Engine.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// A held load stops here until its activation is allowed.
constexpr float kHeldProgress = 0.9f;

// Loads (and so caches) every template that a scene names by a template node, each once: a
// template that includes itself is read once here and refused when it is instantiated.
void PreloadNested(Resources& resources, const TemplateNode& node,
                   std::set<std::string, std::less<>>& seen) {
    // The path is marked as seen before the descent, which is what ends the recursion when A names
    // B and B names A.
    if (!node.templatePath.empty() && seen.insert(node.templatePath).second) {
        if (auto nested = resources.LoadTemplate(node.templatePath)) {
            PreloadNested(resources, nested->root, seen);
        }
    }
    for (const auto& child : node.children)
        PreloadNested(resources, child, seen);
}
// Loads (and so caches) every template file in `folder` of the resources and below.
void PreloadFolder(Resources& resources, const std::string& folder) {
    std::error_code failure;
    const std::filesystem::path base = resources.Root() / folder;
    std::filesystem::recursive_directory_iterator entries(base, failure);
    // A folder that does not exist or cannot be opened is passed over silently and does not fail
    // the load.
    if (failure)
        return;
    for (auto end = std::filesystem::end(entries); entries != end; entries.increment(failure)) {
        if (failure)
            return;
        const std::filesystem::path& file = entries->path();
        if (file.extension() != ".json" || !entries->is_regular_file(failure))
            continue;
        // The name must equal the path that later callers use as the cache key:
        // Prefabs/Build1.json under the root gives "Prefabs/Build1". generic_string keeps forward
        // slashes on Windows too.
        std::filesystem::path name = file.lexically_relative(resources.Root());
        name.replace_extension();
        resources.LoadTemplate(name.generic_string());
    }
}
}  // namespace

void SceneLoader::AlsoPreload(std::string resourceFolder) {
    // Parse reads this list on the worker, so folders are to be added before a load is started.
    // The same holds for the required templates.
    preloadFolders_.push_back(std::move(resourceFolder));
}

void SceneLoader::AlsoRequire(std::string templatePath) {
    requiredTemplates_.push_back(std::move(templatePath));
}

SceneLoader::~SceneLoader() {
    // Destroying a thread that is still joinable ends the program, and the worker uses this object
    // until Parse returns.
    if (worker_.joinable())
        worker_.join();
}

void SceneLoader::Parse(const std::shared_ptr<SceneLoadOperation>& operation) {
    Resources& resources = engine_.resources();
    auto scene = resources.LoadTemplate("Scenes/" + operation->sceneName_);
    if (scene) {
        std::set<std::string, std::less<>> seen;
        PreloadNested(resources, scene->root, seen);
        for (const std::string& folder : preloadFolders_)
            PreloadFolder(resources, folder);
        // Gathers the names of all missing templates, so one log line such as "A, B" shows
        // everything that has to be put right.
        std::string missing;
        for (const std::string& required : requiredTemplates_) {
            if (!resources.LoadTemplate(required))
                missing += (missing.empty() ? "" : ", ") + required;
        }
        if (missing.empty()) {
            operation->parsedScene_ = scene;
            operation->progress_.store(kHeldProgress);
        } else {
            // The template's own fault was logged when it was looked for.
            LogError(fmt::format("Scene loader: scene \"{}\" cannot be played without {}",
                                 Escaped(operation->sceneName_), missing));
            operation->failed_.store(true);
        }
    } else {
        operation->failed_.store(true);
    }
    // Must stay the last store: ActivatePending takes it as the sign that the results above are
    // complete.
    operation->parsed_.store(true);
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadAsync(const std::string& sceneName) {
    // An earlier load is not cancelled but waited for, so this call can block until its parsing
    // ends. If it was not yet activated, its operation never becomes done, because pending_ now
    // names the new one.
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

bool SceneLoader::ActivationDue() const {
    // A failed load is not due, yet ActivatePending still has to be called to log it and clear it.
    return pending_ && pending_->parsed_.load() && !pending_->failed_.load() &&
           pending_->allowActivation_.load();
}

void SceneLoader::ActivatePending() {
    if (!pending_ || !pending_->parsed_.load())
        return;
    // Parse has already stored its last flag, so this wait is short.
    if (worker_.joinable())
        worker_.join();
    std::shared_ptr<SceneLoadOperation> operation = pending_;
    if (operation->failed_.load()) {
        LogError(
            fmt::format("Scene loader: scene \"{}\" cannot be loaded; staying on the current "
                        "scene",
                        Escaped(operation->sceneName_)));
        pending_.reset();
        return;
    }
    if (!operation->allowActivation_.load())
        return;
    // Cleared before the activation, so that a load started while the scene is being activated is
    // not wiped out afterwards.
    pending_.reset();
    engine_.ActivateScene(*operation->parsedScene_);
    // Progress is stored before done_, so code that sees the operation done also reads a progress
    // of 1.
    operation->progress_.store(1.0f);
    operation->done_.store(true);
}

}  // namespace engine
