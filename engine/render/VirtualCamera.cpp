#include "engine/render/VirtualCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldReader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

constexpr float kMinLookDistance = 1e-4f;
const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

Camera* VirtualCamera::OutputCamera() const {
    return gameObject().GetComponent<Camera>();
}

void VirtualCamera::ReadFields(const FieldReader& fields) {
    fields.Read("follow", follow_);
    fields.Read("lookAt", lookAt_);
    fields.Read("followOffset", followOffset_);
}

void VirtualCamera::Awake() {
    if (gameObject().GetComponent<Camera>() == nullptr)
        gameObject().AddComponent<Camera>();
}

void VirtualCamera::OnEnable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Add(*this);
}

void VirtualCamera::OnDisable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Remove(*this);
}

void VirtualCamera::LateUpdate() {
    Place();
}

void VirtualCamera::Place() {
    Transform& placement = transform();
    if (GameObject* target = follow_.Get()) {
        placement.SetPosition(target->transform().Position() + followOffset_);
    }
    if (GameObject* target = lookAt_.Get()) {
        glm::vec3 direction = target->transform().Position() - placement.Position();
        if (glm::length(direction) < kMinLookDistance)
            return;
        direction = glm::normalize(direction);
        // Straight up or down: any up that is not parallel will do.
        const glm::vec3 up = std::abs(glm::dot(direction, kWorldUp)) > 0.9999f
                                 ? glm::vec3(0.0f, 0.0f, 1.0f)
                                 : kWorldUp;
        // Left-handed look-at turns +z (the camera's forward) onto the direction.
        placement.SetRotation(glm::quatLookAtLH(direction, up));
    }
}

}  // namespace engine
