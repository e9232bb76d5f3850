#pragma once
// The physics world: one Bullet dynamics world per engine, gravity -9.81 along y, stepped at
// the fixed step of Time (the engine never runs a fixed step while that step is 0, and a step
// of 0 given here does nothing either). It keeps rigid bodies and box colliders in step with
// their objects' transforms:
//
//   before a step  a static collider or a body whose object moved since it was last placed
//                  takes the object's world placement (for a dynamic body, a teleport); what
//                  did not move is left as it is; a kinematic body without colliders, which
//                  touches nothing, sleeps (out of Bullet's per-step work) from its second
//                  still step until it moves, its velocity then that of standing still
//   after a step   dynamic bodies write their pose back to their objects' transforms
//
// Components add and remove themselves when they are enabled and disabled (also when their
// object is activated, deactivated or destroyed), so the world never holds a Bullet object of
// a component that is gone. A box collider whose object has an enabled rigid body is part of
// that body's shape; without one it is a static collider (roofs, walls, the ground). Static
// colliders are kept asleep, so Bullet's step never refreshes their bounding boxes; the world
// re-bounds one only when its object moves.
//
// Installed by InstallWorldServices (engine/render/WorldComponents.cpp) as a service and a
// frame system; components reach it through PhysicsWorld::Of(scene).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/FrameSystem.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class BoxCollider;
class GameObject;
class Rigidbody;
class Scene;

class PhysicsWorld final : public FrameSystem {
public:
    static constexpr float kGravity = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the engine that runs `scene`; nullptr when none is installed.
    static PhysicsWorld* Of(const Scene& scene);

    // One simulation step of `step` seconds; does nothing for a step of 0 or less.
    void FixedStep(float step) override;

    glm::vec3 Gravity() const { return {0.0f, kGravity, 0.0f}; }
    // Steps taken so far.
    std::int64_t StepCount() const { return stepCount_; }
    // Bullet collision objects in the world: enabled bodies plus static colliders.
    int CollisionObjectCount() const;
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int StaticColliderCount() const { return static_cast<int>(staticColliders_.size()); }

    // Called by the components from their enable, disable and setter paths.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodySettingsChanged(Rigidbody& body, bool keepVelocity);
    void AddCollider(BoxCollider& collider);
    void RemoveCollider(BoxCollider& collider);
    void ColliderShapeChanged(BoxCollider& collider);
    // Drops a component that is being destroyed without touching its object.
    void Forget(Rigidbody& body);
    void Forget(BoxCollider& collider);
    // Moves a body to its object's placement if game code has moved the object.
    // True when it moved.
    bool CatchUpWithTransform(Rigidbody& body);
    // Writes a body's pose to its object's transform.
    void WriteBodyToTransform(Rigidbody& body);

private:
    Rigidbody* BodyOn(const GameObject& object) const;
    void MakeStatic(BoxCollider& collider);
    void RemoveStatic(BoxCollider& collider);
    void PlaceStatic(BoxCollider& collider);
    void RebuildBody(Rigidbody& body, bool keepVelocity);
    void PlaceBodyFromTransform(Rigidbody& body);
    void TakeOutOfBullet(Rigidbody& body);
    void WakeAllBodies();
    void SettleKinematic(Rigidbody& body);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Rigidbody*> bodies_;             // enabled bodies, in the order they came
    std::vector<BoxCollider*> staticColliders_;  // enabled colliders without a body
    std::int64_t stepCount_ = 0;
};

}  // namespace engine
