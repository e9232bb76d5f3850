#pragma once
// A virtual camera: while it is enabled and active, the scene is seen through the camera on
// its own object (one is added when the object has none), and in late update it places that
// object at the follow target's world position plus the follow offset (a world-space offset),
// turned to look at the look-at target's world position with world up, and then tipped up or
// down so that the target shows at a chosen height of the screen (by default its centre):
// a target low on the screen leaves the room above it for what lies ahead of it. Without a
// follow target it stays where it is; without a look-at target it keeps its rotation. The
// game changes the offset to frame the action; the easing of those changes is the game's.
//
// Template fields (all optional):
//   {"type": "VirtualCamera", "follow": {"ref": "Player"}, "lookAt": {"ref": "Player"},
//    "followOffset": [2.02, 6.91, -7.71],
//    "lookAtScreenY": 0.5 [where the look-at target shows: 0 the bottom of the screen, 1 the
//                          top; kept within 0.01 to 0.99]}

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Camera;

class VirtualCamera final : public Component {
public:
    ObjectHandle Follow() const { return follow_; }
    void SetFollow(ObjectHandle target) { follow_ = target; }
    ObjectHandle LookAt() const { return lookAt_; }
    void SetLookAt(ObjectHandle target) { lookAt_ = target; }
    glm::vec3 FollowOffset() const { return followOffset_; }
    void SetFollowOffset(glm::vec3 offset) { followOffset_ = offset; }
    float LookAtScreenY() const { return lookAtScreenY_; }
    void SetLookAtScreenY(float height);

    // The camera on this object that the scene is seen through while this is enabled.
    Camera* OutputCamera() const;
    // Places this object on its targets now (late update does this every frame).
    void Place();

    void ReadFields(const FieldReader& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // OutputCamera, kept from one placement to the next.
    const Camera* KeptOutputCamera();

    ObjectHandle follow_;
    ObjectHandle lookAt_;
    glm::vec3 followOffset_{0.0f, 10.0f, -12.0f};
    float lookAtScreenY_ = 0.5f;
    Handle<Camera> output_;
    // The tip about the camera's x of the last placement, and what it was worked out from.
    bool tipKept_ = false;
    float tipFieldOfView_ = 0.0f;
    float tipScreenY_ = 0.0f;
    glm::quat tipTurn_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
