#pragma once
// The live scene: the root objects, every component in creation order, the timed sequences,
// and the dispatch of the life-cycle hooks. Objects marked to be kept survive a scene load.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Scheduler.h"

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine_; }
    Scheduler& Sequences() { return scheduler_; }

    // A new empty object under `parent`, or a new root.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destroys the object and its children at the end of the frame, or at once.
    void Destroy(GameObject& object);
    void DestroyImmediate(GameObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(Component& component);
    // Keeps a root object (and its children) when another scene is loaded.
    void KeepAcrossLoads(GameObject& object);
    // Destroys every root not kept across loads, at once.
    void ClearForLoad();

    int RootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* GetRoot(int index) const { return roots_[static_cast<std::size_t>(index)].get(); }
    // The object at "a/b/c" from the scene root; the first match wins.
    GameObject* Find(std::string_view path) const;
    // Every object's path, names from the root joined by "/".
    static std::string PathOf(const GameObject& object);

    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& root : roots_) {
            if (auto* found = root->GetComponentInChildren<T>(includeInactive))
                return found;
        }
        return nullptr;
    }

    // Frame phases, called by the engine in the frame's order.
    void StartPending();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void FlushDestroyed();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // Creation and enabling of a freshly built subtree (the template loader builds first,
    // reads the fields, then calls this).
    void WakeSubtree(GameObject& object);
    std::size_t ComponentCount() const { return liveComponents_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void Register(Component& component);
    void Unregister(Component& component);
    void Wake(Component& component);
    void Run(Component& component);   // becomes enabled and active
    void Halt(Component& component);  // stops being enabled and active
    void Teardown(GameObject& object);
    void TeardownComponent(Component& component);
    std::unique_ptr<GameObject> Release(GameObject& object);
    void AdoptRoot(std::unique_ptr<GameObject> object);
    template <class Hook>
    void ForEachRunning(Hook hook, bool startedOnly = true);
    // Runs one per-frame hook on the started, running components of its list; a component
    // whose hook turns out to be the empty default leaves the list.
    enum HookList { kFixedUpdateList, kUpdateList, kLateUpdateList, kHookLists };
    template <class Hook>
    void ForEachRunningHook(HookList list, unsigned char idleBit, Hook hook);
    void DropFromHookList(HookList list, Component& component);
    // Whether a listed component's hooks run now (running and started), kept beside each list.
    static bool Ready(const Component& component);
    void NoteReadiness(Component& component);

    // Working storage of GameObject::ActivationChanged, one set per nesting level (a hook may
    // activate other objects), kept from call to call so that switching objects on and off
    // does not allocate once warm.
    struct ActivationScratch {
        std::vector<Handle<Component>> affected;
        std::vector<GameObject*> pending;
    };
    ActivationScratch& AcquireActivationScratch();
    void ReleaseActivationScratch() { --activationDepth_; }

    Engine& engine_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // update order; destroyed slots are nullptr
    std::size_t liveComponents_ = 0;
    // Per-frame hook lists, in creation order like components_: only components that may have
    // the hook (most have none of them) are visited each frame.
    std::vector<Component*> hookLists_[kHookLists];
    std::vector<unsigned char> hookReady_[kHookLists];  // Ready() of each slot; 0 for holes
    std::size_t liveInHookList_[kHookLists] = {};
    // The slots whose flag is set, in order, made again from the flags when one of them has
    // changed since: a frame then visits only the few components that run (most listed ones
    // wait on inactive objects). Each change of a flag counts in readyChanges_.
    std::vector<std::uint32_t> readySlots_[kHookLists];
    std::uint64_t readyChanges_[kHookLists] = {1, 1, 1};
    std::uint64_t readySlotsMadeAt_[kHookLists] = {};  // the count readySlots_ was made at
    int hookListDepth_[kHookLists] = {};               // passes over each list under way
    void SetHookReady(HookList list, std::size_t slot, unsigned char ready);
    std::vector<Handle<Component>> toStart_;
    std::vector<Handle<Component>> starting_;  // the ones StartPending is starting
    std::vector<ObjectHandle> pendingDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;
    int iterating_ = 0;
    std::vector<std::unique_ptr<ActivationScratch>> activationScratch_;
    std::size_t activationDepth_ = 0;
};

}  // namespace engine
