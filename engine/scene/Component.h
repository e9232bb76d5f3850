#pragma once
// Behaviour attached to one scene object. Every hook is optional; the scene calls them:
//
//   Awake        once, when the component is created on an active object (or when its
//                object first becomes active in the hierarchy)
//   OnEnable     after Awake, and each time the component becomes enabled and active
//   Start        once, before its first Update, in the frame after it was enabled
//   FixedUpdate  at each fixed physics step
//   Update       each frame
//   LateUpdate   each frame, after updates, timed sequences and tweens
//   OnDisable    each time it stops being enabled and active (also before destruction)
//   OnDestroy    once, when it or its object is destroyed
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit: app events
//
// The per-frame hooks run only while the component is enabled and its object is active in
// the hierarchy. Components may be added or destroyed from inside any hook.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class FieldReader;

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Reads the fields the template gives this component. References to other objects of
    // the same file are resolved when this runs: the whole file exists by then.
    virtual void ReadFields(const FieldReader& fields) { (void)fields; }

    // Runs a command by name (a button's click command, an input script). False when this
    // component has no such command.
    virtual bool Invoke(std::string_view command) {
        (void)command;
        return false;
    }

    // The text this component shows on screen, if it is a label; scene dumps list it.
    virtual const std::string* DisplayedText() const { return nullptr; }

    // Starts a timed sequence owned by this component; it runs at once up to its first wait.
    void StartSequence(Task sequence);
    // Ends every timed sequence this component started.
    void StopAllSequences();

    // Hooks called by the scene. Public so that the scene's dispatch stays simple; game code
    // never calls them directly. The per-frame hooks that a component does not override note
    // so on their first call, and the scene stops calling them (most components have none).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Marks the per-frame hooks that T leaves to this base class, so that the scene never
    // visits them, not even while the component waits inactive. The places that create
    // components by type call it; others are found out on their first call.
    template <class T>
    void NoteDefaultHooks() {
        using Hook = void (Component::*)();
        if constexpr (std::is_same_v<decltype(&T::FixedUpdate), Hook>)
            idleHooks_ |= kIdleFixedUpdate;
        if constexpr (std::is_same_v<decltype(&T::Update), Hook>)
            idleHooks_ |= kIdleUpdate;
        if constexpr (std::is_same_v<decltype(&T::LateUpdate), Hook>)
            idleHooks_ |= kIdleLateUpdate;
    }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Resources;

    static constexpr unsigned char kIdleFixedUpdate = 1;
    static constexpr unsigned char kIdleUpdate = 2;
    static constexpr unsigned char kIdleLateUpdate = 4;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // enabled and active: OnEnable has run, OnDisable not yet
    bool destroyed_ = false;
    unsigned char idleHooks_ = 0;  // per-frame hooks left to the base class: not called
    int slot_ = -1;                // index in the scene's list of components
    // Indexes in the scene's per-hook lists (fixed update, update, late update).
    int hookSlots_[3] = {-1, -1, -1};
};

}  // namespace engine
