/*
 * Ties a component to its owner: enabling, disabling and timed sequences are checked against the
 * owner's state here, then handed to the scene. Before AttachComponent sets the owner, SetEnabled
 * only stores the flag, and transform and GetScene must not be called.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() {
    if (owner_ != nullptr) {
        Scene& scene = owner_->GetScene();
        scene.Sequences().StopAll(*this);
        scene.Unregister(*this);
    }
}

Transform& Component::transform() const {
    return owner_->transform();
}

Scene& Component::GetScene() const {
    return owner_->GetScene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; ActivationChanged reaches the component once
    // the object becomes active.
    if (owner_ == nullptr || destroyed_ || !owner_->ActiveInHierarchy())
        return;
    Scene& scene = owner_->GetScene();
    if (enabled) {
        // A hook may destroy this component during Wake; the handle is then empty.
        Handle<Component> self(this);
        scene.Wake(*this);
        if (self)
            scene.Run(*this);
    } else {
        scene.Halt(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

void Component::StartSequence(Task sequence) {
    if (owner_ == nullptr || destroyed_)
        return;
    owner_->GetScene().Sequences().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    if (owner_ != nullptr)
        owner_->GetScene().Sequences().StopAll(*this);
}

}  // namespace engine
