#pragma once
// The fields of one component in a template or scene file, with references to other objects
// of the same file ({"ref": "Stage/Builds"} or {"ref": "UI/Play", "component": "UIController"})
// resolved against the file's root object. A missing field leaves the target unchanged; a
// field of the wrong shape is logged with the file and the field name, and so is a number
// that its target cannot hold (1e300 or 2.5 for an integer, 1e300 for a float).

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {

class FieldReader {
public:
    // `fileRoot` is the root object of the template; nullptr for a scene file, whose paths
    // start at the scene root.
    FieldReader(const nlohmann::json& fields, Scene& scene, GameObject* fileRoot,
                std::string_view fileName)
        : fields_(fields), scene_(scene), root_(fileRoot), fileName_(fileName) {}

    bool Has(std::string_view name) const;
    const nlohmann::json* Raw(std::string_view name) const;
    std::string_view FileName() const { return fileName_; }

    void Read(std::string_view name, bool& value) const;
    void Read(std::string_view name, int& value) const;
    void Read(std::string_view name, float& value) const;
    void Read(std::string_view name, std::string& value) const;
    void Read(std::string_view name, glm::vec2& value) const;
    void Read(std::string_view name, glm::vec3& value) const;
    // Colours: "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or [r, g, b(, a)] in 0..1.
    void ReadColor(std::string_view name, glm::vec4& value) const;
    void Read(std::string_view name, ObjectHandle& value) const;
    template <class T>
    void Read(std::string_view name, Handle<T>& value) const {
        if (GameObject* target = ResolveRef(name)) {
            if (auto* component = target->GetComponent<T>()) {
                value = component;
            } else {
                ReportBadField(name, "names an object without the wanted component");
            }
        }
    }
    template <class T>
    void Read(std::string_view name, std::vector<Handle<T>>& values) const {
        for (GameObject* target : ResolveRefList(name)) {
            if (auto* component = target->GetComponent<T>())
                values.emplace_back(component);
        }
    }
    void Read(std::string_view name, std::vector<ObjectHandle>& values) const;

    // The object that a {"ref": ...} value names, or nullptr (logged) when it names none.
    GameObject* ResolveRef(std::string_view name) const;
    std::vector<GameObject*> ResolveRefList(std::string_view name) const;
    GameObject* ResolvePath(std::string_view path) const;
    void ReportBadField(std::string_view name, std::string_view problem) const;
    // The same at warning level, for a value that is refused and replaced by a sound one.
    void WarnAboutField(std::string_view name, std::string_view problem) const;

private:
    GameObject* ResolveValue(std::string_view name, const nlohmann::json& value) const;
    // A number of the file as a float, or false (reported) when it is none or beyond a float.
    bool ToFloat(std::string_view name, const nlohmann::json& number, float& value) const;

    const nlohmann::json& fields_;
    Scene& scene_;
    GameObject* root_;
    std::string_view fileName_;
};

// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; false when it does not parse.
bool ParseHtmlColor(std::string_view text, glm::vec4& color);

}  // namespace engine
