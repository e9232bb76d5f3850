#pragma once
// The game's resources: text resources and templates by resource path ("Locales/en" is
// resources/Locales/en.json, "Prefabs/Build1" is resources/Prefabs/Build1.json). Templates
// are parsed once and instantiated from memory afterwards.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class Scene;
class Transform;

class Resources {
public:
    Resources(std::filesystem::path root, const ComponentRegistry& registry);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path FileFor(std::string_view resourcePath) const;

    // Text of a resource, or nothing when there is none.
    std::optional<std::string> LoadText(std::string_view resourcePath) const;

    // The parsed template, or nullptr (logged once) when it is missing or does not parse.
    // Safe to call from the scene loader's thread.
    std::shared_ptr<const Template> LoadTemplate(std::string_view resourcePath);
    // Whether the template has been loaded (or looked for) already.
    bool IsLoaded(std::string_view resourcePath);

    // A new instance of the template under `parent` (a root when nullptr), its components
    // created, their fields read and, on an active object, woken and enabled.
    GameObject* Instantiate(std::string_view resourcePath, Scene& scene,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Template& source, Scene& scene, Transform* parent = nullptr);
    // A scene file: the children of its root object become root objects of `scene`.
    void InstantiateScene(const Template& source, Scene& scene);

private:
    struct PendingFields;
    struct Instantiation;
    // Makes the object of `node` and its subtree; nullptr once the instantiation has made as
    // many objects as one may.
    GameObject* Build(const TemplateNode& node, Transform* parent, GameObject* fileRoot,
                      const std::string& fileName, Instantiation& making);
    // The template that a template node names, or nullptr (reported once) when it is missing,
    // would include itself, or nests too deeply.
    std::shared_ptr<const Template> NestedTemplate(const TemplateNode& node,
                                                   const Instantiation& making);
    void ReadAndWake(std::vector<PendingFields>& pending, const std::vector<GameObject*>& roots,
                     Scene& scene);
    void ReportOnce(const std::string& key, const std::string& message);
    // A list for one instantiation's pending fields, with the storage of an earlier one;
    // instantiations may nest (a component's wake can instantiate), so each takes its own.
    std::vector<PendingFields> TakePendingList();
    void ReturnPendingList(std::vector<PendingFields> list);

    std::filesystem::path root_;
    const ComponentRegistry& registry_;
    std::mutex cacheMutex_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
    std::map<std::string, bool, std::less<>> reported_;
    std::vector<std::vector<PendingFields>> sparePendingLists_;
};

}  // namespace engine
