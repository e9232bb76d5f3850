#include "engine/render/Material.h"

namespace engine {

glm::vec4 Material::GetColor(std::string_view property) const {
    auto found = colors_.find(property);
    return found == colors_.end() ? glm::vec4(0.0f) : found->second;
}

void Material::SetColor(std::string_view property, glm::vec4 color) {
    auto found = colors_.find(property);
    if (found != colors_.end()) {
        found->second = color;
    } else {
        colors_.emplace(std::string(property), color);
    }
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

}  // namespace engine
