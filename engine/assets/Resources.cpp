/*
 * Turns JSON template files into live objects in two stages. LoadTemplate reads and parses a file
 * once and keeps the tree in cache_, a null entry standing for a failure. Instantiating then walks
 * the tree: Build creates the objects and attaches their components, queuing the fields of each,
 * and ReadAndWake reads the queued fields and wakes the finished roots. Queue entries hold plain
 * pointers into the template trees, so a template must stay in memory until its instantiation
 * ends.
 */
#include "engine/assets/Resources.h"

#include <fmt/format.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Templates within templates deeper than this are refused.
constexpr std::size_t kMaxNesting = 16;
// The most objects one instantiation makes: the largest shipped template makes under a hundred,
// and a few files that each hold several instances of the next would otherwise make millions.
constexpr std::size_t kMaxObjectsPerInstance = 10000;
}  // namespace

// One attached component whose fields are still to be read. The handles let ReadAndWake notice
// that a component or file root has gone; fields and fileName are borrowed from the template and
// must not outlive it.
struct Resources::PendingFields {
    Handle<Component> component;
    const nlohmann::json* fields;
    ObjectHandle fileRoot;
    const std::string* fileName;
    bool sceneScope;  // built straight from a scene file: paths start at the scene root
};

// One instantiation under way: the scene it builds in, the fields to read once it is built,
// the templates whose instances are being built (outermost first, to recognise a template
// that includes itself), and the objects made so far.
struct Resources::Instantiation {
    Scene& scene;
    std::vector<PendingFields>& pending;
    std::vector<const std::string*> templates;
    // Shared by the nested templates too, since Build passes one Instantiation down the whole
    // recursion.
    std::size_t objects = 0;
};

Resources::Resources(std::filesystem::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

Resources::~Resources() = default;

std::vector<Resources::PendingFields> Resources::TakePendingList() {
    if (sparePendingLists_.empty())
        return {};
    // The list is moved out before pop_back destroys its slot, so its storage passes to the
    // caller.
    std::vector<PendingFields> list = std::move(sparePendingLists_.back());
    sparePendingLists_.pop_back();
    return list;
}

void Resources::ReturnPendingList(std::vector<PendingFields> list) {
    // Clearing keeps the vector's capacity, which is what makes a returned list worth taking
    // again.
    list.clear();
    sparePendingLists_.push_back(std::move(list));
}

std::filesystem::path Resources::FileFor(std::string_view resourcePath) const {
    // The extension is appended to the text and not set with replace_extension, so "Maps/v1.2"
    // becomes "Maps/v1.2.json" and keeps its ".2".
    return root_ / (std::string(resourcePath) + ".json");
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) const {
    // Resource paths are ours, but never let one climb out of the resources folder.
    if (resourcePath.empty() || resourcePath.front() == '/' ||
        resourcePath.find("..") != std::string_view::npos)
        return std::nullopt;
    // With an error code the file test yields false on failure where the other overload would
    // throw. A folder of that name is refused as well.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(FileFor(resourcePath), failure))
        return std::nullopt;
    return ReadWholeFile(FileFor(resourcePath));
}

void Resources::ReportOnce(const std::string& key, const std::string& message) {
    // emplace succeeds for a new key alone, so the first message under a key is logged and later
    // ones are dropped, even if their text differs.
    if (reported_.emplace(key, true).second)
        LogError(message);
}

// The lock is held through reading and parsing, so a second thread asking for the same path waits
// and then finds the cached result. The mutex is not recursive: nothing called from here may call
// LoadTemplate or IsLoaded.
std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view resourcePath) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto cached = cache_.find(resourcePath);
    if (cached != cache_.end())
        return cached->second;

    std::shared_ptr<const Template> result;
    std::string file = FileFor(resourcePath).string();
    auto text = LoadText(resourcePath);
    if (!text) {
        ReportOnce(file, fmt::format("Resources: template {} not found ({})", Escaped(resourcePath),
                                     Escaped(file)));
    } else {
        std::string error;
        auto parsed = ParseTemplate(*text, std::string(resourcePath), error);
        if (!parsed) {
            ReportOnce(file, fmt::format("Resources: {} does not parse: {}", Escaped(file),
                                         Escaped(error, 2 * kLoggedTextLimit)));
        } else {
            // Each component's maker is looked up once, here; unknown component types are
            // reported once, here, and skipped when instantiating.
            std::vector<TemplateNode*> nodes{&parsed->root};
            // An explicit stack replaces recursion. The node pointers stay valid because the
            // tree's vectors are not resized during the walk.
            while (!nodes.empty()) {
                TemplateNode* node = nodes.back();
                nodes.pop_back();
                for (auto& component : node->components) {
                    // This raw pointer is followed at each later instantiation, so what the
                    // registry returned must stay in place as long as the template is cached.
                    component.factory = registry_.Find(component.type);
                    if (component.factory == nullptr) {
                        // The key joins file and type, so a type that ten nodes of one file name
                        // is logged once, with the first node met.
                        ReportOnce(file + "#" + component.type,
                                   fmt::format("Resources: {}: object \"{}\" names an unknown "
                                               "component type \"{}\"",
                                               Escaped(file), Escaped(node->name),
                                               Escaped(component.type)));
                    }
                }
                for (auto& child : node->children)
                    nodes.push_back(&child);
            }
            result = std::make_shared<const Template>(std::move(*parsed));
        }
    }
    // Failures are cached too, so a missing template is looked for (and reported) once.
    cache_.emplace(std::string(resourcePath), result);
    return result;
}

// Takes the same lock as LoadTemplate, so it waits while a load is under way. A cached failure
// counts as loaded.
bool Resources::IsLoaded(std::string_view resourcePath) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return cache_.find(resourcePath) != cache_.end();
}

// Looks for a cycle first, then checks the depth, and loads the template last. On nullptr, Build
// makes a plain object from the node itself.
std::shared_ptr<const Template> Resources::NestedTemplate(const TemplateNode& node,
                                                          const Instantiation& making) {
    const std::string& outer = *making.templates.front();
    for (std::size_t i = 0; i < making.templates.size(); ++i) {
        if (*making.templates[i] != node.templatePath)
            continue;
        // The chain starts at the repeated template, not the outermost one. With A, B, C under way
        // and a node naming B it reads "B -> C -> B", so the same cycle reached through another
        // outer template shares the key and is logged once.
        std::string chain;
        for (std::size_t j = i; j < making.templates.size(); ++j)
            chain += *making.templates[j] + " -> ";
        chain += node.templatePath;
        ReportOnce("cycle#" + chain, fmt::format("Resources: templates include themselves: {}",
                                                 Escaped(chain, 2 * kLoggedTextLimit)));
        return nullptr;
    }
    // The list counts the outermost template too: with 16 entries one more may still be added,
    // with 17 the next is refused, which allows 16 levels below the outermost.
    if (making.templates.size() > kMaxNesting) {
        ReportOnce(outer + "#nesting",
                   fmt::format("Resources: {}: templates nest too deep at \"{}\"", Escaped(outer),
                               Escaped(node.templatePath)));
        return nullptr;
    }
    return LoadTemplate(node.templatePath);
}

// Creates the node's object, then its components, then its children, depth first. A null fileRoot
// means that this node is the root of its file, and its object then becomes the base for
// references within that file.
GameObject* Resources::Build(const TemplateNode& node, Transform* parent, GameObject* fileRoot,
                             const std::string& fileName, Instantiation& making) {
    if (making.objects >= kMaxObjectsPerInstance) {
        const std::string& outer = *making.templates.front();
        ReportOnce(outer + "#objects",
                   fmt::format("Resources: {} makes more than {} objects; the rest is left out",
                               Escaped(outer), kMaxObjectsPerInstance));
        return nullptr;
    }
    GameObject* object = nullptr;
    if (!node.templatePath.empty()) {
        if (auto nested = NestedTemplate(node, making)) {
            // The queue keeps pointers into this template after the local shared pointer is gone.
            // They stay valid because cache_ holds the template and entries are not removed from
            // it.
            making.templates.push_back(&nested->path);
            // The null fileRoot starts a new reference base for the nested file. Components and
            // children that the outer node adds are queued below with the outer file's root and
            // name.
            object = Build(nested->root, parent, nullptr, nested->path, making);
            making.templates.pop_back();
            // A null here means that the object limit was reached, so it is passed up and no plain
            // object is made in its place.
            if (object == nullptr)
                return nullptr;
            if (!node.name.empty())
                object->SetName(node.name);
            // The flag defaults to true, so an explicit true looks the same as none. Only false is
            // applied, and a template root that is inactive stays so.
            if (!node.active)
                object->activeSelf_ = false;
            // Placement is taken as a whole: a node that gives just "position" also sets rotation
            // to 0 and scale to 1, in place of the template root's values.
            if (node.hasPlacement) {
                object->transform().SetLocalPosition(node.position);
                object->transform().SetLocalEulerAngles(node.rotation);
                object->transform().SetLocalScale(node.scale);
            }
        }
    }
    // Reached for an ordinary node and for one whose template was refused or missing; the latter
    // still gets an object, with its own name, components and children.
    if (object == nullptr) {
        object = making.scene.CreateObject(node.name, parent);
        ++making.objects;
        object->activeSelf_ = node.active;
        object->transform().SetLocalPosition(node.position);
        object->transform().SetLocalEulerAngles(node.rotation);
        object->transform().SetLocalScale(node.scale);
    }
    if (fileRoot == nullptr)
        fileRoot = object;
    for (const auto& source : node.components) {
        // LoadTemplate fills in the factory. A Template handed straight to Instantiate may not
        // have passed through it, so the type is then looked up by name.
        std::unique_ptr<Component> component =
            source.factory != nullptr ? (*source.factory)() : registry_.Create(source.type);
        if (!component)
            continue;  // reported when the template was loaded
        Component* attached = object->AttachComponent(std::move(component), false);
        making.pending.push_back(PendingFields{Handle<Component>(attached), &source.fields,
                                               ObjectHandle(fileRoot), &fileName, false});
    }
    for (const auto& child : node.children) {
        // Objects made before the limit stay in the scene, and this object is still returned, so
        // the caller gets a partial tree and not nullptr.
        if (Build(child, &object->transform(), fileRoot, fileName, making) == nullptr)
            break;  // the instantiation is full
    }
    return object;
}

void Resources::ReadAndWake(std::vector<PendingFields>& pending,
                            const std::vector<GameObject*>& roots, Scene& scene) {
    // Fields are read once the whole file exists, so every reference can be resolved.
    for (auto& entry : pending) {
        Component* component = entry.component.Get();
        GameObject* fileRoot = entry.fileRoot.Get();
        // Handles are resolved entry by entry, and an entry whose component has gone is skipped. A
        // scene-scoped entry can do without its file root, as its reader is given nullptr instead.
        if (component == nullptr || (fileRoot == nullptr && !entry.sceneScope))
            continue;
        FieldReader reader(*entry.fields, scene, entry.sceneScope ? nullptr : fileRoot,
                           *entry.fileName);
        // "enabled" is handled here for every component type, and before the wake below, so that a
        // component switched off in the file is already disabled when its root is woken.
        bool enabled = true;
        reader.Read("enabled", enabled);
        if (!enabled)
            component->enabled_ = false;
        component->ReadFields(reader);
    }
    // Taken before the first wake: waking one root can run code that destroys another, whose plain
    // pointer would then dangle.
    std::vector<ObjectHandle> handles(roots.begin(), roots.end());
    for (auto& handle : handles) {
        if (GameObject* root = handle.Get())
            scene.WakeSubtree(*root);
    }
}

GameObject* Resources::Instantiate(std::string_view resourcePath, Scene& scene, Transform* parent) {
    auto source = LoadTemplate(resourcePath);
    if (!source)
        return nullptr;
    return Instantiate(*source, scene, parent);
}

GameObject* Resources::Instantiate(const Template& source, Scene& scene, Transform* parent) {
    std::vector<PendingFields> pending = TakePendingList();
    // Listing the outermost path from the start lets NestedTemplate catch a node that names this
    // very template.
    Instantiation making{scene, pending, {&source.path}};
    GameObject* root = Build(source.root, parent, nullptr, source.path, making);
    ReadAndWake(pending, {root}, scene);
    ReturnPendingList(std::move(pending));
    return root;
}

// Only the children of the file's root are built; the root's own name, placement and components
// are not used. One Instantiation serves them all, so the object limit holds for the scene as a
// whole.
void Resources::InstantiateScene(const Template& source, Scene& scene) {
    std::vector<PendingFields> pending;
    std::vector<GameObject*> roots;
    Instantiation making{scene, pending, {&source.path}};
    for (const auto& child : source.root.children) {
        // Each root object of a scene file is the base of its own references.
        GameObject* root = Build(child, nullptr, nullptr, source.path, making);
        if (root == nullptr)
            break;
        roots.push_back(root);
    }
    // Compares addresses, not text: entries from the scene file carry the address of its path,
    // while those from nested templates carry their own template's and keep resolving from their
    // own root. It must run before ReadAndWake, which picks the reader's base by this flag.
    for (auto& entry : pending) {
        if (entry.fileName == &source.path)
            entry.sceneScope = true;
    }
    ReadAndWake(pending, roots, scene);
}

}  // namespace engine
