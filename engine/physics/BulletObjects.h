#pragma once
// Private to the physics module: the Bullet objects behind a rigid body and a static collider,
// and conversions between GLM and Bullet types. Nothing outside engine/physics/ includes this,
// so Bullet stays out of the rest of the engine and the game.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

inline btVector3 ToBullet(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Half extents of a box of `size`, kept above a tiny minimum: Bullet boxes must not be flat.
inline btVector3 BoxHalfExtents(glm::vec3 size) {
    constexpr float kMinimumHalfExtent = 0.0005f;
    glm::vec3 half = glm::max(glm::abs(size) * 0.5f, glm::vec3(kMinimumHalfExtent));
    return ToBullet(half);
}

// A box collider with no rigid body on its object: one static collision object.
struct StaticColliderObject {
    std::unique_ptr<btBoxShape> box;
    btCollisionObject object;
    glm::mat4 placedFrom{0.0f};       // the object's world matrix when last placed
    std::uint32_t placedVersion = 0;  // its WorldVersion when last compared with placedFrom
};

// A rigid body: a compound of the boxes of its object's enabled colliders, so that a collider's
// centre is an offset inside the body and the body's origin is its centre of mass.
struct RigidbodyObject {
    RigidbodyObject() : shape(false, 0) {}
    btCompoundShape shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 centerOfMass{0.0f};  // in the object's space, scale applied
    // The object's world placement that the body was last set from or wrote back, to notice
    // when game code moves a dynamic body's object (a teleport).
    glm::vec3 knownPosition{0.0f};
    glm::quat knownRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasColliders = false;
    // Steps taken since the body was last placed from its object (counted up to 2).
    int stillSteps = 0;
};

}  // namespace engine
