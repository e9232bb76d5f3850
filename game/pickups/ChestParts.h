#pragma once
// Looking up the named children of a chest, with one error line naming a missing one.

#include <string_view>

namespace engine {
class GameObject;
}

namespace rooftops {

engine::GameObject* FindChestPart(const engine::GameObject& chest, std::string_view name,
                                  std::string_view lookingFor);

}  // namespace rooftops
