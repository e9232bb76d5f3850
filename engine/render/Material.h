#pragma once
// A material: named colour properties ("_BaseColor", the main colour, and "_EmissionColor",
// light added after shading). A base colour whose alpha is below 1 draws transparent, which is
// how a fade-out works. Every mesh renderer holds its own instance, so changing one renderer's
// colour never touches another object's.

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Material {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

    // The colour of `property`; opaque white for "_BaseColor", transparent black for a
    // property never set.
    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, glm::vec4 color);
    bool HasProperty(std::string_view property) const;
    bool IsTransparent() const { return GetColor(kBaseColor).a < 0.999f; }

private:
    // The two colours every renderer has are fields: making, copying and reading a material
    // needs no allocation and no string search. Any other property goes to the map.
    glm::vec4 base_{1.0f};
    glm::vec4 emission_{0.0f};
    bool hasEmission_ = false;
    std::map<std::string, glm::vec4, std::less<>> others_;
};

}  // namespace engine
