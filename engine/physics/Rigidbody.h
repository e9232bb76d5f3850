#pragma once
// A rigid body in the physics world. A dynamic body falls under gravity and moves its object's
// transform after each physics step; a kinematic body is moved by game code through its
// transform and pushes dynamic bodies without being pushed. Its shape is the union of the
// enabled box colliders on the same object (colliders on other objects are not part of it);
// with none enabled it collides with nothing but still falls when dynamic.
//
// Template fields (all optional):
//   {"type": "Rigidbody", "mass": 1, "kinematic": true, "useGravity": true,
//    "drag": 0, "angularDrag": 0.05}
// "isKinematic" is read as a synonym of "kinematic". A mass of 0 or less is logged and
// replaced by 1.

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
struct RigidbodyObject;

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool IsKinematic() const { return kinematic_; }
    // Switching to dynamic starts the body from rest where its object stands now.
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return drag_; }
    float AngularDrag() const { return angularDrag_; }

    // An instantaneous impulse (mass times velocity change) at a world point, so a push off
    // the centre also turns the body. Ignored while kinematic or not in the world.
    void AddForceAtPosition(glm::vec3 impulse, glm::vec3 worldPoint);
    // Linear velocity in world space; zero while not in the world.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;
    // In the world (enabled and active) and not resting.
    bool IsAwake() const;

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Moves the body to its object's placement now (rather than at the next step).
    void SyncFromTransform();
    // Writes the body's pose to its object's transform now.
    void SyncToTransform();

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    PhysicsWorld* world_ = nullptr;            // set while the body is in a world
    std::unique_ptr<RigidbodyObject> bullet_;  // made on first enable, kept for re-enabling
};

}  // namespace engine
