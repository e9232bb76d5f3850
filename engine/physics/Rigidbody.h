#pragma once
// A rigid body on the Bullet world. Dynamic bodies move the object's transform after each
// physics step; kinematic ones follow the transform. The shape comes from the box colliders
// of the same object.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

class Rigidbody final : public Component {
public:
    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // An impulse (mass times velocity change) at a world point.
    void AddForceAtPosition(glm::vec3 impulse, glm::vec3 worldPoint);
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the physics world.
    void SyncFromTransform();
    void SyncToTransform();

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    void* body_ = nullptr;  // owned by the physics world
};

}  // namespace engine
