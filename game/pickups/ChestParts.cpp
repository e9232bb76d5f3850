/*
 * Finds a chest's child by name; when it is absent, logs who was looking and the chest's path and
 * returns null, so callers must check the result.
 */
#include "game/pickups/ChestParts.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace rooftops {

engine::GameObject* FindChestPart(const engine::GameObject& chest, std::string_view name,
                                  std::string_view lookingFor) {
    engine::GameObject* part = chest.Find(name);
    if (part == nullptr) {
        engine::LogError(fmt::format("{} on {}: no child \"{}\"", lookingFor,
                                     engine::Scene::PathOf(chest), name));
    }
    return part;
}

}  // namespace rooftops
