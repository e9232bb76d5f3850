#pragma once
// A parsed template or scene file: the tree of objects with their placement and components,
// kept in memory so that instances are made without reading or parsing the file again.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Component;

struct TemplateComponent {
    std::string type;
    nlohmann::json fields;  // every member but "type"
    // The registry's maker for `type`, looked up once when the template is loaded (nullptr
    // until then, or for a type it does not know).
    const std::function<std::unique_ptr<Component>()>* factory = nullptr;
};

struct TemplateNode {
    std::string name;
    // When set, this node is an instance of another template ("Scenes/Game/Stage"); its own
    // name, active flag and placement override the template root's, and its components and
    // children are added to it.
    std::string templatePath;
    bool hasPlacement = false;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

struct Template {
    std::string path;  // resource path, "Prefabs/Build1"
    TemplateNode root;
};

// Parses a template from JSON text. On failure returns nothing and sets `error`.
std::optional<Template> ParseTemplate(const std::string& text, std::string path,
                                      std::string& error);

}  // namespace engine
