#pragma once
// A material with named colour properties ("_BaseColor", "_EmissionColor"); an alpha below 1
// draws it transparent.

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Material {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";

    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, glm::vec4 color);
    bool HasProperty(std::string_view property) const;
    bool IsTransparent() const { return GetColor(kBaseColor).a < 0.999f; }

private:
    std::map<std::string, glm::vec4, std::less<>> colors_{{"_BaseColor", glm::vec4(1.0f)}};
};

}  // namespace engine
