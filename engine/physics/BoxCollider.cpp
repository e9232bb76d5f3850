/*
 * Keeps a box's size and centre and passes changes in its life on to the physics world. Enabling
 * it adds it to the scene's world, if there is one; the other calls go through world_ and do
 * nothing while that is null.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/FieldReader.h"
#include "engine/physics/BulletObjects.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

BoxCollider::BoxCollider() = default;

BoxCollider::~BoxCollider() {
    if (world_ != nullptr)
        world_->Forget(*this);
}

void BoxCollider::SetSize(glm::vec3 size) {
    // An equal size returns early, which spares the world a shape change.
    if (size == size_)
        return;
    size_ = size;
    if (world_ != nullptr)
        world_->ColliderShapeChanged(*this);
}

void BoxCollider::SetCenter(glm::vec3 center) {
    if (center == center_)
        return;
    center_ = center;
    if (world_ != nullptr)
        world_->ColliderShapeChanged(*this);
}

// Stores the values without notifying the world, unlike the setters.
void BoxCollider::ReadFields(const FieldReader& fields) {
    fields.Read("size", size_);
    fields.Read("center", center_);
}

void BoxCollider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetScene()))
        world->AddCollider(*this);
}

void BoxCollider::OnDisable() {
    if (world_ != nullptr)
        world_->RemoveCollider(*this);
}

void BoxCollider::OnDestroy() {
    if (world_ != nullptr)
        world_->Forget(*this);
}

}  // namespace engine
