#pragma once
// Pop-in of a GUI object: each time this component is enabled (its object shown), the root's
// local scale is set to a starting value and then eased to 1 with an out-back overshoot,
// uniformly (DOScale, from DOScaleStartingSize), along X only (DOScaleX, from zero width) or
// along Y only (DOScaleY, from zero height), after the variant's delay. The tween runs in
// real time, so a layer shown while the game is paused still pops in. A running tween is not
// stopped when the object is hidden; showing it again starts a fresh one from the starting
// scale.
//
// Template fields: "root" (object ref; the object whose scale is animated),
// "DOScaleStartingSize" [x, y, z] (default [0.5, 0.5, 0.5]), "commonDuration" (seconds,
// default 0.3), "DOScaleDelaySec", "DOScaleXDelaySec", "DOScaleYDelaySec" (seconds, default
// 0), "animationType" (0 DOScale, 1 DOScaleX, 2 DOScaleY, or those names; default DOScale).

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace rooftops {

class UICommonAnimation final : public engine::Component {
public:
    // Any other value animates nothing.
    enum class AnimationType : int { DOScale = 0, DOScaleX = 1, DOScaleY = 2 };

    void ReadFields(const engine::FieldReader& fields) override;
    void OnEnable() override;

    engine::ObjectHandle root;
    glm::vec3 DOScaleStartingSize{0.5f, 0.5f, 0.5f};
    float commonDuration = 0.3f;
    float DOScaleDelaySec = 0.0f;
    float DOScaleXDelaySec = 0.0f;
    float DOScaleYDelaySec = 0.0f;
    AnimationType animationType = AnimationType::DOScale;

private:
    void StartAnimation();
};

}  // namespace rooftops
