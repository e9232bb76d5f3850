#pragma once
// A named object of the scene: an active flag, a transform and the components attached to it.
// Objects are owned by their parent's transform, or by the scene when they are roots.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Trackable {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Active flag of this object alone, and whether it and all its ancestors are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Runs the enabled/disabled hooks of every component whose state changes.
    void SetActive(bool active);

    // Adds a component. On an active object it is created (and enabled) at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->template NoteDefaultHooks<T>();
        T* added = component.get();
        AttachComponent(std::move(component), true);
        return added;
    }
    // Attaches a component made elsewhere (the template loader); `wake` false defers creation.
    Component* AttachComponent(std::unique_ptr<Component> component, bool wake);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Child by "a/b/c" path, relative to this object.
    GameObject* Find(std::string_view path) const;
    // The first object named `name` in this subtree, depth first, this object included.
    GameObject* FindInSubtree(std::string_view name);
    GameObject* GetChild(int index) const;
    int ChildCount() const { return transform_.ChildCount(); }

    // Objects kept across scene loads (only meaningful on roots).
    bool KeepAcrossLoads() const { return keepAcrossLoads_; }

    // Counts the changes in this object's subtree that a layout of it depends on: a local
    // scale, an activation, a child added or removed, a layout component's values. A GUI
    // canvas is laid out again only when its count has moved.
    std::uint64_t LayoutVersion() const { return layoutVersion_; }
    // Counts a change at this object, in its own count and in each ancestor's.
    void NoteLayoutChange();

private:
    friend class Scene;
    friend class Component;
    friend class Resources;
    friend class Transform;

    void ActivationChanged(bool nowActive);
    std::unique_ptr<Component> DetachComponent(Component& component);

    Scene& scene_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool keepAcrossLoads_ = false;
    bool destroyPending_ = false;
    std::uint64_t layoutVersion_ = 0;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return nullptr;
    if (auto* own = GetComponent<T>())
        return own;
    for (int i = 0; i < transform_.ChildCount(); ++i) {
        if (auto* found = GetChild(i)->GetComponentInChildren<T>(includeInactive))
            return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return;
    for (const auto& component : components_) {
        if (auto* typed = dynamic_cast<T*>(component.get()))
            out.push_back(typed);
    }
    for (int i = 0; i < transform_.ChildCount(); ++i) {
        GetChild(i)->GetComponentsInChildren(out, includeInactive);
    }
}

using ObjectHandle = Handle<GameObject>;

}  // namespace engine
