/*
 * Holds a scene object's components and turns changes of its active flag into calls on the scene.
 * SetActive compares the state in the hierarchy before and after, and only a real change makes
 * ActivationChanged walk the subtree and pass components to Wake and Run, or to Halt. The tree
 * itself is kept by the transforms, so child access and searches go through them.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

// The last attached component goes first. Each destructor reaches the scene through its owner,
// whose members still exist at this point.
GameObject::~GameObject() {
    // Components go before the children, so a component's destructor still sees its subtree.
    while (!components_.empty())
        components_.pop_back();
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* current = &transform_; current != nullptr; current = current->Parent()) {
        if (!current->gameObject().activeSelf_)
            return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Read before the flag changes. Under an inactive parent both readings are false, so no
    // component is woken or halted.
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    NoteLayoutChange();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive)
        ActivationChanged(nowActive);
}

void GameObject::ActivationChanged(bool nowActive) {
    // Collect first: the hooks may add or destroy components and objects.
    struct Lease {
        Scene& scene;
        Scene::ActivationScratch& scratch;
        // Runs on every way out, a throwing hook included, so the scratch always goes back to the
        // scene.
        ~Lease() {
            scratch.affected.clear();  // no handle outlives the call
            scene.ReleaseActivationScratch();
        }
    } lease{scene_, scene_.AcquireActivationScratch()};
    std::vector<Handle<Component>>& affected = lease.scratch.affected;
    std::vector<GameObject*>& pending = lease.scratch.pending;
    pending.push_back(this);
    while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        for (const auto& component : object->components_)
            affected.emplace_back(component.get());
        // Pushed last to first, so the stack pops them in child order. With children A and B, and
        // A1 under A, the order is this, A, A1, B.
        for (int i = object->ChildCount() - 1; i >= 0; --i) {
            GameObject* child = object->GetChild(i);
            // A child that is itself switched off was inactive before and stays so, with its whole
            // subtree.
            if (child->activeSelf_)
                pending.push_back(child);
        }
    }
    for (auto& handle : affected) {
        Component* component = handle.Get();
        if (component == nullptr || component->destroyed_)
            continue;
        if (nowActive) {
            // An earlier hook in this loop may have switched the object off again.
            if (!component->gameObject().ActiveInHierarchy())
                continue;
            scene_.Wake(*component);
            if (handle)
                scene_.Run(*component);
        } else {
            scene_.Halt(*component);
        }
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, bool wake) {
    Component* added = component.get();
    // Set before Register and the hooks, since GetScene and transform go through the owner.
    added->owner_ = this;
    components_.push_back(std::move(component));
    scene_.Register(*added);
    if (wake && ActiveInHierarchy()) {
        Handle<Component> handle(added);
        scene_.Wake(*added);
        if (handle)
            scene_.Run(*added);
    }
    return added;
}

// Passes ownership to the caller without halting or unregistering. The owner stays set, so the
// component's destructor can still unregister it. Null when the component is not on this object.
std::unique_ptr<Component> GameObject::DetachComponent(Component& component) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == &component) {
            std::unique_ptr<Component> owned = std::move(*it);
            components_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// Raises the version here and on every ancestor, so a change deep in the tree shows at its root.
void GameObject::NoteLayoutChange() {
    for (Transform* at = &transform_; at != nullptr; at = at->Parent())
        ++at->gameObject().layoutVersion_;
}

GameObject* GameObject::Find(std::string_view path) const {
    Transform* found = transform_.Find(path);
    return found ? &found->gameObject() : nullptr;
}

// Depth first, starting with this object: the first match in child order wins, inactive objects
// included.
GameObject* GameObject::FindInSubtree(std::string_view name) {
    if (name_ == name)
        return this;
    for (int i = 0; i < ChildCount(); ++i) {
        if (GameObject* found = GetChild(i)->FindInSubtree(name))
            return found;
    }
    return nullptr;
}

GameObject* GameObject::GetChild(int index) const {
    Transform* child = transform_.GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

}  // namespace engine
