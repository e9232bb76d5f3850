/*
 * Turns JSON text into a tree of TemplateNode values, checking types on the way. ParseTemplate
 * parses the text and hands the root to ParseNode, which calls itself for each child. The first
 * error stops the whole parse, and its message starts with the place in the tree, such as
 * "Build1/Door/components[0]". Missing members keep the defaults of TemplateNode. A nested
 * template's path is stored without being loaded.
 */
#include "engine/assets/Template.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/platform/JsonText.h"

namespace engine {

namespace {

// A missing member counts as success and leaves value at its default; false means that the member
// is there but malformed.
bool ReadVec3(const nlohmann::json& node, const char* member, glm::vec3& value, std::string& error,
              const std::string& where) {
    auto found = node.find(member);
    if (found == node.end())
        return true;
    // Compared as double before narrowing, since converting a value beyond float's range is
    // undefined. 1e39 is a valid JSON number but exceeds the float maximum of about 3.4e38, so it
    // is refused.
    const auto isFloat = [](const nlohmann::json& number) {
        return number.is_number() &&
               std::fabs(number.get<double>()) <= std::numeric_limits<float>::max();
    };
    if (!found->is_array() || found->size() != 3 || !isFloat((*found)[0]) ||
        !isFloat((*found)[1]) || !isFloat((*found)[2])) {
        error = fmt::format("{}: \"{}\" must be an array of three numbers", where, member);
        return false;
    }
    value = {(*found)[0].get<float>(), (*found)[1].get<float>(), (*found)[2].get<float>()};
    return true;
}

// Fills node in place, so after a failure it may be half filled and the caller has to discard it.
bool ParseNode(const nlohmann::json& json, TemplateNode& node, std::string& error,
               const std::string& where) {
    if (!json.is_object()) {
        error = fmt::format("{}: an object must be a JSON object", where);
        return false;
    }
    if (auto name = json.find("name"); name != json.end()) {
        if (!name->is_string()) {
            error = fmt::format("{}: \"name\" must be a string", where);
            return false;
        }
        node.name = name->get<std::string>();
    }
    if (auto nested = json.find("template"); nested != json.end()) {
        if (!nested->is_string()) {
            error = fmt::format("{}: \"template\" must be a resource path", where);
            return false;
        }
        node.templatePath = nested->get<std::string>();
    }
    if (auto active = json.find("active"); active != json.end()) {
        if (!active->is_boolean()) {
            error = fmt::format("{}: \"active\" must be true or false", where);
            return false;
        }
        node.active = active->get<bool>();
    }
    // Noted apart from the values, because an explicit position of 0, 0, 0 looks like the default.
    // Build needs the difference to decide whether a nested template's root keeps its own
    // placement.
    node.hasPlacement =
        json.contains("position") || json.contains("rotation") || json.contains("scale");
    if (!ReadVec3(json, "position", node.position, error, where) ||
        !ReadVec3(json, "rotation", node.rotation, error, where) ||
        !ReadVec3(json, "scale", node.scale, error, where)) {
        return false;
    }
    if (auto components = json.find("components"); components != json.end()) {
        if (!components->is_array()) {
            error = fmt::format("{}: \"components\" must be an array", where);
            return false;
        }
        for (std::size_t i = 0; i < components->size(); ++i) {
            const auto& entry = (*components)[i];
            std::string here = fmt::format("{}/components[{}]", where, i);
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                error = fmt::format("{}: a component needs a \"type\" name", here);
                return false;
            }
            TemplateComponent component;
            component.type = entry["type"].get<std::string>();
            // The remaining members are kept unchecked for the component to read later. That
            // includes "enabled", which ReadAndWake reads itself.
            component.fields = entry;
            component.fields.erase("type");
            node.components.push_back(std::move(component));
        }
    }
    if (auto children = json.find("children"); children != json.end()) {
        if (!children->is_array()) {
            error = fmt::format("{}: \"children\" must be an array", where);
            return false;
        }
        node.children.reserve(children->size());
        for (std::size_t i = 0; i < children->size(); ++i) {
            TemplateNode child;
            std::string childName;
            const auto& entry = (*children)[i];
            // The name is needed here just for error messages, before ParseNode has checked it. A
            // third child without a usable name is shown as "children[2]".
            if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
                childName = entry["name"].get<std::string>();
            } else {
                childName = fmt::format("children[{}]", i);
            }
            if (!ParseNode(entry, child, error, where + "/" + childName))
                return false;
            // Added once its own subtree is complete, so moving it carries the whole branch along
            // without copying.
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

}  // namespace

std::optional<Template> ParseTemplate(const std::string& text, std::string path,
                                      std::string& error) {
    std::optional<nlohmann::json> json = ParseJsonText(text, &error);
    if (!json)
        return std::nullopt;
    Template result;
    result.path = std::move(path);
    // For "Prefabs/Build1" the last slash is at 7, so the name starts at 8 and is "Build1".
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name. It replaces any "name"
    // that the file gives its root.
    std::string rootName = result.path.substr(result.path.find_last_of('/') + 1);
    if (!ParseNode(*json, result.root, error, rootName))
        return std::nullopt;
    // An instance takes the name of its template's file.
    result.root.name = rootName;
    return result;
}

}  // namespace engine
