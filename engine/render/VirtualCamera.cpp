#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldReader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

constexpr float kMinLookDistance = 1e-4f;
constexpr float kLowestScreenY = 0.01f;
constexpr float kHighestScreenY = 0.99f;
const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Where the placement's world matrix, when next worked out, puts its origin, without working
// the matrix out. The translation column of translate x rotate x scale is the local position
// with its zeros made positive (the products add zeros to it), and the parent's matrix times
// it is summed in the order of a matrix product.
glm::vec3 WorldOrigin(const Transform& placement) {
    const glm::vec3 local = placement.LocalPosition() + glm::vec3(0.0f);
    const Transform* parent = placement.Parent();
    if (parent == nullptr)
        return local;
    const glm::mat4& frame = parent->LocalToWorld();
    return glm::vec3(frame[0] * local.x + frame[1] * local.y + frame[2] * local.z + frame[3]);
}

}  // namespace

Camera* VirtualCamera::OutputCamera() const {
    return gameObject().GetComponent<Camera>();
}

const Camera* VirtualCamera::KeptOutputCamera() {
    // The first camera on the object stays the first while it lives: components join at the
    // end, and none before it is a camera.
    if (const Camera* kept = output_.Get())
        return kept;
    Camera* found = OutputCamera();
    output_ = found;
    return found;
}

void VirtualCamera::ReadFields(const FieldReader& fields) {
    fields.Read("follow", follow_);
    fields.Read("lookAt", lookAt_);
    fields.Read("followOffset", followOffset_);
    if (fields.Has("lookAtScreenY")) {
        float height = lookAtScreenY_;
        fields.Read("lookAtScreenY", height);
        if (height < kLowestScreenY || height > kHighestScreenY)
            fields.ReportBadField("lookAtScreenY", "is outside 0.01 to 0.99; kept within");
        SetLookAtScreenY(height);
    }
}

void VirtualCamera::SetLookAtScreenY(float height) {
    lookAtScreenY_ = std::clamp(height, kLowestScreenY, kHighestScreenY);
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
        glm::vec3 direction = target->transform().Position() - WorldOrigin(placement);
        if (glm::length(direction) < kMinLookDistance)
            return;
        direction = glm::normalize(direction);
        // Straight up or down: any up that is not parallel will do.
        const glm::vec3 up = std::abs(glm::dot(direction, kWorldUp)) > 0.9999f
                                 ? glm::vec3(0.0f, 0.0f, 1.0f)
                                 : kWorldUp;
        // Left-handed look-at turns +z (the camera's forward) onto the direction. Then the
        // tip about the camera's own x: a point straight ahead at angle a below the forward
        // shows at tan(a) / tan(fov / 2) below the centre, in half screen heights.
        const Camera* output = KeptOutputCamera();
        const float fieldOfView = output ? output->FieldOfView() : 50.0f;
        // The tip follows from the field of view and the screen height alone: worked out again
        // only when either changes.
        if (!tipKept_ || !SameBits(fieldOfView, tipFieldOfView_) ||
            !SameBits(lookAtScreenY_, tipScreenY_)) {
            const float halfView = glm::radians(fieldOfView * 0.5f);
            const float tip = std::atan((1.0f - 2.0f * lookAtScreenY_) * std::tan(halfView));
            tipTurn_ = glm::angleAxis(-tip, glm::vec3(1.0f, 0.0f, 0.0f));
            tipFieldOfView_ = fieldOfView;
            tipScreenY_ = lookAtScreenY_;
            tipKept_ = true;
        }
        placement.SetRotation(glm::quatLookAtLH(direction, up) * tipTurn_);
    }
}

}  // namespace engine
