/*
 * Takes scene objects and their components through creation, waking, starting, the per-frame hooks
 * and destruction. Run, Halt and StartPending change a component's running and started state and
 * report it through NoteReadiness, which keeps one flag per slot of each hook list; the frame
 * passes call hooks by those flags. Destruction runs the hooks first, then takes ownership back
 * from the parent or the root list and frees the memory. A removed component leaves a nullptr
 * hole, so indices stay valid during a pass, and FlushDestroyed closes the holes only when
 * iterating_ is 0.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine), scheduler_(engine.time()) {}

// Reads the last root afresh on each turn, because a hook run by the teardown may add or remove
// roots; one created by an OnDestroy is torn down here as well.
Scene::~Scene() {
    // Tear down every object while the engine's services still exist.
    while (!roots_.empty())
        DestroyImmediate(*roots_.back());
}

// The raw pointer is taken before the move and stays valid, since only ownership passes to the
// parent's transform or to roots_. The caller must not delete it.
GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* created = object.get();
    if (parent != nullptr) {
        parent->Attach(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return created;
}

void Scene::Register(Component& component) {
    // A hook list's index is the bit of its idle hook.
    static_assert(Component::kIdleFixedUpdate == 1 << kFixedUpdateList);
    static_assert(Component::kIdleUpdate == 1 << kUpdateList);
    static_assert(Component::kIdleLateUpdate == 1 << kLateUpdateList);
    // The slot remembers the component's index, so Unregister clears it without a search.
    component.slot_ = static_cast<int>(components_.size());
    components_.push_back(&component);
    ++liveComponents_;
    // A set idle bit keeps the component out of that list. With idleHooks_ at 5 (bits 0 and 2),
    // the fixed and late lists are skipped and only the update list, index 1, gains a slot.
    for (int list = 0; list < kHookLists; ++list) {
        if ((component.idleHooks_ & (1 << list)) != 0)
            continue;
        component.hookSlots_[list] = static_cast<int>(hookLists_[list].size());
        hookLists_[list].push_back(&component);
        // The flag starts at 0 and goes through SetHookReady, so a newcomer that is not ready
        // leaves the change count alone and the kept list of ready slots still holds.
        hookReady_[list].push_back(0);
        SetHookReady(static_cast<HookList>(list), hookReady_[list].size() - 1, Ready(component));
        ++liveInHookList_[list];
    }
}

// Leaves a hole instead of erasing, because a pass may be walking the list by index. The slot must
// still hold this very component, and it becomes -1 afterwards, so a second call changes nothing
// and the live count drops once.
void Scene::DropFromHookList(HookList list, Component& component) {
    std::vector<Component*>& members = hookLists_[list];
    const int slot = component.hookSlots_[list];
    if (slot >= 0 && slot < static_cast<int>(members.size()) &&
        members[static_cast<std::size_t>(slot)] == &component) {
        members[static_cast<std::size_t>(slot)] = nullptr;
        SetHookReady(list, static_cast<std::size_t>(slot), 0);
        --liveInHookList_[list];
    }
    component.hookSlots_[list] = -1;
}

// Needs no test of destroyed_: TeardownComponent halts the component before setting that flag, and
// Run refuses a destroyed one.
bool Scene::Ready(const Component& component) {
    return component.running_ && component.started_;
}

// Must follow every change of running_ or started_, or the frame passes would act on an old flag.
// Lists the component is not in have slot -1 and are passed over.
void Scene::NoteReadiness(Component& component) {
    const unsigned char ready = Ready(component);
    for (int list = 0; list < kHookLists; ++list) {
        const int slot = component.hookSlots_[list];
        if (slot >= 0)
            SetHookReady(static_cast<HookList>(list), static_cast<std::size_t>(slot), ready);
    }
}

// Counts real changes only. Writing the same value again must not move the count, as that would
// make ForEachRunningHook rebuild its kept list for nothing.
void Scene::SetHookReady(HookList list, std::size_t slot, unsigned char ready) {
    unsigned char& flag = hookReady_[list][slot];
    if (flag == ready)
        return;
    flag = ready;
    ++readyChanges_[list];
}

// Clears the creation-order slot and then the hook lists. Like DropFromHookList it checks that the
// slot still holds this component, so calling it twice does not lower liveComponents_ twice.
void Scene::Unregister(Component& component) {
    if (component.slot_ >= 0 && component.slot_ < static_cast<int>(components_.size()) &&
        components_[static_cast<std::size_t>(component.slot_)] == &component) {
        components_[static_cast<std::size_t>(component.slot_)] = nullptr;
        --liveComponents_;
    }
    component.slot_ = -1;
    for (int list = 0; list < kHookLists; ++list)
        DropFromHookList(static_cast<HookList>(list), component);
}

// The depth is the index of the next free set: an outer call gets set 0, and one nested inside it
// gets set 1. Each call needs a matching ReleaseActivationScratch. The sets are held by pointer,
// so growing the outer vector does not move one that a caller is still using.
Scene::ActivationScratch& Scene::AcquireActivationScratch() {
    if (activationDepth_ == activationScratch_.size())
        activationScratch_.push_back(std::make_unique<ActivationScratch>());
    ActivationScratch& scratch = *activationScratch_[activationDepth_++];
    scratch.affected.clear();
    scratch.pending.clear();
    return scratch;
}

void Scene::Wake(Component& component) {
    if (component.awoken_ || component.destroyed_)
        return;
    // Set before the call, so a wake that comes back from inside Awake does not run it a second
    // time.
    component.awoken_ = true;
    component.Awake();
}

void Scene::Run(Component& component) {
    if (component.running_ || component.destroyed_ || !component.enabled_)
        return;
    if (!component.gameObject().ActiveInHierarchy())
        return;
    // State and flags are settled before OnEnable, so a hook that disables its own component finds
    // it running and Halt can undo it fully.
    component.running_ = true;
    // A component switched off and on again before its first Start is queued twice; StartPending
    // skips the second entry because started_ is set by then.
    NoteReadiness(component);
    if (!component.started_)
        toStart_.emplace_back(&component);
    component.OnEnable();
}

void Scene::Halt(Component& component) {
    if (!component.running_)
        return;
    // Cleared before OnDisable, so halting again from within the hook returns at once and frame
    // passes already skip the component.
    component.running_ = false;
    NoteReadiness(component);
    component.OnDisable();
}

// Does nothing for a subtree below an inactive object: its hooks must not run while an ancestor is
// off.
void Scene::WakeSubtree(GameObject& object) {
    if (object.ActiveInHierarchy())
        object.ActivationChanged(true);
}

void Scene::StartPending() {
    if (toStart_.empty())
        return;
    // Components enabled by a Start join toStart_ for the next frame; both lists keep their
    // storage from frame to frame.
    starting_.swap(toStart_);
    // Handles are needed here because one Start may destroy a component further along the list.
    for (auto& handle : starting_) {
        Component* component = handle.Get();
        if (component == nullptr || component->started_ || component->destroyed_)
            continue;
        if (!component->running_) {
            // Disabled again before it started: it starts when it is next enabled.
            continue;
        }
        // Set ahead of Start, so if Start disables and enables its own component again, Run does
        // not queue it for another start.
        component->started_ = true;
        NoteReadiness(*component);
        component->Start();
    }
    starting_.clear();
}

// Walks by index up to the count at entry: a hook may create components, which can move the
// vector's storage, and those newcomers are left out of this pass. With startedOnly false, running
// components still waiting for Start are included.
template <class Hook>
void Scene::ForEachRunning(Hook hook, bool startedOnly) {
    ++iterating_;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component != nullptr && component->running_ && (component->started_ || !startedOnly)) {
            hook(*component);
        }
    }
    --iterating_;
}

template <class Hook>
void Scene::ForEachRunningHook(HookList list, unsigned char idleBit, Hook hook) {
    ++iterating_;
    ++hookListDepth_[list];
    // Components created by a hook join the end of the list and wait for the next frame.
    const std::size_t count = hookLists_[list].size();
    // Runs the hook of slot `i`, whose flag is set. A set flag is a live component, running
    // and started (NoteReadiness keeps it so).
    auto visit = [&](std::size_t i) {
        Component* component = hookLists_[list][i];
        hook(*component);
        // The hook may have destroyed the component; its slot reads nullptr then.
        if (hookLists_[list][i] == component && (component->idleHooks_ & idleBit) != 0)
            DropFromHookList(list, *component);
    };
    // Most listed components wait inactive: only the slots whose flag is set are visited,
    // from the kept list of them while no flag has changed since it was made. Once a hook
    // changes a flag (or the kept list is being read by a pass further out), the rest of the
    // pass reads the flags, as every pass once did.
    std::size_t from = 0;  // the first slot whose flag is read
    // Only the outermost pass may rebuild or walk the kept list; a nested one would overwrite it
    // under the outer loop, so it leaves `from` at 0 and reads flags throughout.
    if (hookListDepth_[list] == 1) {
        std::vector<std::uint32_t>& slots = readySlots_[list];
        if (readySlotsMadeAt_[list] != readyChanges_[list]) {
            slots.clear();
            // Room for every slot the list has room for: making it again never allocates
            // while the list itself does not grow.
            slots.reserve(hookLists_[list].capacity());
            for (std::size_t i = 0; i < count; ++i) {
                if (hookReady_[list][i] != 0)
                    slots.push_back(static_cast<std::uint32_t>(i));
            }
            readySlotsMadeAt_[list] = readyChanges_[list];
        }
        from = count;
        for (const std::uint32_t slot : slots) {
            visit(slot);
            // With ready slots 1, 3 and 4, if the hook at 3 changes a flag, `from` becomes 4 and
            // the flag loop goes on from there. No slot runs twice, and one switched off meanwhile
            // is skipped.
            if (readySlotsMadeAt_[list] != readyChanges_[list]) {
                from = slot + 1;
                break;
            }
        }
    }
    for (std::size_t i = from; i < count; ++i) {
        if (hookReady_[list][i] != 0)
            visit(i);
    }
    --hookListDepth_[list];
    --iterating_;
}

void Scene::FixedUpdate() {
    ForEachRunningHook(kFixedUpdateList, Component::kIdleFixedUpdate,
                       [](Component& component) { component.FixedUpdate(); });
}

void Scene::Update() {
    ForEachRunningHook(kUpdateList, Component::kIdleUpdate,
                       [](Component& component) { component.Update(); });
}

void Scene::LateUpdate() {
    ForEachRunningHook(kLateUpdateList, Component::kIdleLateUpdate,
                       [](Component& component) { component.LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
    // App events also reach components that have not started yet: they may arrive at any time.
    ForEachRunning([paused](Component& component) { component.OnApplicationPause(paused); }, false);
}

void Scene::BroadcastApplicationFocus(bool focused) {
    ForEachRunning([focused](Component& component) { component.OnApplicationFocus(focused); },
                   false);
}

void Scene::BroadcastApplicationQuit() {
    ForEachRunning([](Component& component) { component.OnApplicationQuit(); }, false);
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyPending_)
        return;
    // Marks the object as queued, so repeated calls in a frame add one entry.
    object.destroyPending_ = true;
    pendingDestroy_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    // May queue the same component twice; the handle of the later entry reads nullptr once the
    // first has destroyed it.
    pendingComponentDestroy_.emplace_back(&component);
}

// Order matters: OnDisable comes before OnDestroy, and destroyed_ is set between them so that
// OnDestroy cannot tear the component down again or get it running. A component that never had its
// Awake gets no OnDestroy.
void Scene::TeardownComponent(Component& component) {
    if (component.destroyed_)
        return;
    Halt(component);
    component.destroyed_ = true;
    if (component.awoken_)
        component.OnDestroy();
    scheduler_.StopAll(component);
}

// Runs hooks only and frees nothing itself; DestroyImmediate releases the memory once the whole
// subtree has been told.
void Scene::Teardown(GameObject& object) {
    // Children first, so a parent's OnDestroy still finds nothing half-gone below it.
    for (int i = object.ChildCount() - 1; i >= 0; --i) {
        if (GameObject* child = object.GetChild(i))
            Teardown(*child);
    }
    // Goes by index and reads the size each time, since a hook may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* component = object.components_[i].get();
        TeardownComponent(*component);
    }
}

void Scene::DestroyImmediate(GameObject& object) {
    ObjectHandle handle(&object);
    Teardown(object);
    if (!handle)
        return;  // a hook destroyed it already
    std::unique_ptr<GameObject> owned = Release(object);
    owned.reset();
}

void Scene::DestroyImmediate(Component& component) {
    Handle<Component> handle(&component);
    TeardownComponent(component);
    if (!handle)
        return;
    std::unique_ptr<Component> owned = component.gameObject().DetachComponent(component);
    owned.reset();
}

// Hands ownership to the caller, for destruction or for a new parent (Transform::SetParent). The
// pointer is moved out before the erase, so erasing the entry does not destroy the object. Gives
// nullptr when no owner lists it.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    if (Transform* parent = object.transform_.Parent())
        return parent->Detach(object);
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// Does not mark the transform dirty; Transform::SetParent does that after the move.
void Scene::AdoptRoot(std::unique_ptr<GameObject> object) {
    object->transform_.parent_ = nullptr;
    roots_.push_back(std::move(object));
}

// ClearForLoad looks at the flag on roots alone, so a child is first made a root, keeping its
// place in the world.
void Scene::KeepAcrossLoads(GameObject& object) {
    if (object.transform_.Parent() != nullptr)
        object.transform_.SetParent(nullptr, true);
    object.keepAcrossLoads_ = true;
}

void Scene::ClearForLoad() {
    // Collected first, because each destruction erases from roots_ and would upset a loop over it.
    // Handles cover a root that another root's hook destroys, and roots created by these hooks
    // stay.
    std::vector<ObjectHandle> leaving;
    for (const auto& root : roots_) {
        if (!root->keepAcrossLoads_)
            leaving.emplace_back(root.get());
    }
    for (auto& handle : leaving) {
        if (GameObject* object = handle.Get())
            DestroyImmediate(*object);
    }
}

void Scene::FlushDestroyed() {
    // Each queue is swapped out before it is worked through, so a hook can queue more without
    // disturbing the loop. Components go first: an object queued by their hooks is still destroyed
    // in this flush, while one queued during the object loop waits for the next.
    if (!pendingComponentDestroy_.empty()) {
        std::vector<Handle<Component>> components;
        components.swap(pendingComponentDestroy_);
        for (auto& handle : components) {
            if (Component* component = handle.Get())
                DestroyImmediate(*component);
        }
    }
    if (!pendingDestroy_.empty()) {
        std::vector<ObjectHandle> objects;
        objects.swap(pendingDestroy_);
        for (auto& handle : objects) {
            if (GameObject* object = handle.Get())
                DestroyImmediate(*object);
        }
    }
    // Drop the slots of destroyed components, keeping the creation order.
    if (iterating_ == 0 && components_.size() > liveComponents_ + 64) {
        std::size_t write = 0;
        for (std::size_t read = 0; read < components_.size(); ++read) {
            Component* component = components_[read];
            if (component == nullptr)
                continue;
            // The stored index must move with the entry, or Unregister would miss the component
            // and leave a dangling pointer in the list.
            component->slot_ = static_cast<int>(write);
            components_[write++] = component;
        }
        components_.resize(write);
    }
    for (int list = 0; list < kHookLists; ++list) {
        std::vector<Component*>& members = hookLists_[list];
        if (iterating_ != 0 || members.size() <= liveInHookList_[list] + 64)
            continue;
        std::size_t write = 0;
        for (std::size_t read = 0; read < members.size(); ++read) {
            Component* component = members[read];
            if (component == nullptr)
                continue;
            component->hookSlots_[list] = static_cast<int>(write);
            // The flag moves along with its component, keeping both vectors in step; `write` never
            // passes `read`, so nothing unread is overwritten.
            hookReady_[list][write] = hookReady_[list][read];
            members[write++] = component;
        }
        members.resize(write);
        hookReady_[list].resize(write);
        ++readyChanges_[list];  // the slots moved
    }
}

// Leading slashes are dropped, so "/a/b" and "a/b" are the same; an empty path or "/" gives
// nullptr. For "a/b/c" the root is "a" and "b/c" is looked up below it.
GameObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        // The first root with the name decides: if the rest is not found there, later roots of the
        // same name are not tried.
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

// Builds the path from the object upwards, putting each parent in front: "c", then "b/c", then
// "a/b/c".
std::string Scene::PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* parent = object.transform().Parent(); parent != nullptr;
         parent = parent->Parent()) {
        path = parent->gameObject().Name() + "/" + path;
    }
    return path;
}

}  // namespace engine
