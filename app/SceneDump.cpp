/*
 * Walks the scene depth first and flattens it into one JSON array, with each object's entry ahead
 * of its children's. Ids are positions in that array, so they hold within one dump only and shift
 * when objects come or go. For a file, the whole text is built in memory first and then written in
 * one atomic step.
 */
#include "app/SceneDump.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace rooftops {

namespace {

void DumpObject(const engine::GameObject& object, int parent, const std::string& parentPath,
                nlohmann::json& objects) {
    // Taken before the entry is pushed, so it equals the index the entry will get: the first root
    // is 0, its first child 1.
    const int id = static_cast<int>(objects.size());
    std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    glm::vec3 position = object.transform().Position();
    // Euler degrees applied z, then x, then y, each in [0, 360); adding zero turns a -0 into 0.
    glm::vec3 rotation = object.transform().EulerAngles() + glm::vec3(0.0f);
    nlohmann::json labels = nlohmann::json::array();
    for (const auto& component : object.Components()) {
        if (const std::string* text = component->DisplayedText())
            labels.push_back(*text);
    }
    objects.push_back({{"id", id},
                       {"parent", parent},
                       {"name", object.Name()},
                       {"path", path},
                       {"active", object.ActiveSelf()},
                       {"activeInHierarchy", object.ActiveInHierarchy()},
                       {"position", {position.x, position.y, position.z}},
                       {"rotation", {rotation.x, rotation.y, rotation.z}},
                       {"labels", labels}});
    // Must follow the push above, or the first child would take this object's id.
    for (int i = 0; i < object.ChildCount(); ++i)
        DumpObject(*object.GetChild(i), id, path, objects);
}

}  // namespace

std::string DumpScene(const engine::Scene& scene) {
    nlohmann::json objects = nlohmann::json::array();
    // Roots have no parent entry, hence -1, and the empty parent path keeps a leading "/" out of
    // theirs.
    for (int i = 0; i < scene.RootCount(); ++i)
        DumpObject(*scene.GetRoot(i), -1, "", objects);
    return nlohmann::json{{"objects", objects}}.dump(1);
}

bool WriteSceneDump(const engine::Scene& scene, const std::filesystem::path& file) {
    std::string error;
    if (engine::WriteFileAtomically(file, DumpScene(scene), &error))
        return true;
    engine::LogError(fmt::format("Scene dump: cannot write {}: {}", file.string(), error));
    return false;
}

}  // namespace rooftops
