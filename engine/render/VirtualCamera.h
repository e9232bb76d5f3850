#pragma once
// A virtual camera: while enabled, the scene's main camera sits at the follow target plus the
// follow offset and looks at the look-at target. The game changes the offset to frame the
// action; the easing of those changes is the game's.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class VirtualCamera final : public Component {
public:
    ObjectHandle Follow() const { return follow_; }
    void SetFollow(ObjectHandle target) { follow_ = target; }
    ObjectHandle LookAt() const { return lookAt_; }
    void SetLookAt(ObjectHandle target) { lookAt_ = target; }
    glm::vec3 FollowOffset() const { return followOffset_; }
    void SetFollowOffset(glm::vec3 offset) { followOffset_ = offset; }

    void ReadFields(const FieldReader& fields) override;
    // Places this object (and the main camera) on the follow target, in late update.
    void LateUpdate() override;

private:
    ObjectHandle follow_;
    ObjectHandle lookAt_;
    glm::vec3 followOffset_{0.0f, 10.0f, -12.0f};
};

}  // namespace engine
