#pragma once
// A box-shaped collider: size and centre in the object's local space (the object's scale
// applies on top). On an object with an enabled rigid body it is part of that body's shape;
// without one it is a static collider in the world (roofs, walls, the ground). Enabling and
// disabling it adds it to and removes it from the world; size and centre changes apply at once.
//
// Template fields (all optional):
//   {"type": "BoxCollider", "size": [6, 20, 8], "center": [0, 10, 0]}
// ("enabled": false, common to every component, starts it disabled.)

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
struct StaticColliderObject;

class BoxCollider final : public Component {
public:
    BoxCollider();
    ~BoxCollider() override;

    glm::vec3 Size() const { return size_; }
    void SetSize(glm::vec3 size);
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    // Part of the world now (enabled, active, and a world installed).
    bool InWorld() const { return world_ != nullptr; }

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
    PhysicsWorld* world_ = nullptr;                 // set while in a world
    std::unique_ptr<StaticColliderObject> static_;  // set while it is a static collider
};

}  // namespace engine
