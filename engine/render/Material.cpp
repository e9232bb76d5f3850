/*
 * Stores and looks up colours by property name, testing for the base and emission names before the
 * map, so neither ever becomes a map key.
 */
#include "engine/render/Material.h"

namespace engine {

glm::vec4 Material::GetColor(std::string_view property) const {
    if (property == kBaseColor)
        return base_;
    if (property == kEmissionColor)
        return emission_;
    auto found = others_.find(property);
    return found == others_.end() ? glm::vec4(0.0f) : found->second;
}

void Material::SetColor(std::string_view property, glm::vec4 color) {
    if (property == kBaseColor) {
        base_ = color;
    } else if (property == kEmissionColor) {
        emission_ = color;
        // Lets HasProperty tell an emission set to transparent black from one never set, which
        // GetColor reports alike.
        hasEmission_ = true;
    } else if (auto found = others_.find(property); found != others_.end()) {
        found->second = color;
    } else {
        others_.emplace(std::string(property), color);
    }
}

bool Material::HasProperty(std::string_view property) const {
    if (property == kBaseColor)
        return true;
    if (property == kEmissionColor)
        return hasEmission_;
    return others_.find(property) != others_.end();
}

}  // namespace engine
