#pragma once
// A box-shaped collider: size and centre in the object's local space. Without a rigid body on
// its object it is a static collider in the world (roofs, walls, the ground).

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class BoxCollider final : public Component {
public:
    glm::vec3 Size() const { return size_; }
    void SetSize(glm::vec3 size);
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
    void* shape_ = nullptr;  // owned by the physics world
};

}  // namespace engine
