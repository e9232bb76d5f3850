#pragma once
// Scale tweens for GUI pop-ins: the local scale of an object eased towards a target over a
// duration, after a delay. Tweens advance in real time (the unscaled frame step), so a layer
// shown while the game is paused (time scale 0) still pops in. A tween counts its time from
// the frame after the one it was started in, and ends exactly at its target.
//
// Starting a scale tween on an object replaces the one it may still be running, so every
// start begins from the scale set at that moment. A tween whose object is gone is dropped;
// one whose object is inactive keeps running. Loading another scene drops every tween.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/FrameSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Time;
}

namespace engine::gui {

enum class Ease { Linear, OutBack };

// The out-back overshoot of Robert Penner's easing equations.
inline constexpr float kOutBackOvershoot = 1.70158f;

// Eased progress for t in [0, 1] (clamped): 0 at 0, 1 at 1; OutBack passes 1 on the way.
float Evaluate(Ease ease, float t);

class TweenSystem final : public FrameSystem {
public:
    explicit TweenSystem(Time& time) : time_(time) {}

    // Eases the chosen axes of the object's local scale to `target` over `duration` seconds,
    // starting after `delay` seconds; the other axes are left alone. The start value is the
    // scale when the delay has passed.
    void ScaleTo(GameObject& object, glm::vec3 target, float duration, float delay = 0.0f,
                 Ease ease = Ease::OutBack, glm::bvec3 axes = glm::bvec3(true));
    void Kill(const GameObject& object);
    bool IsTweening(const GameObject& object) const;
    std::size_t Count() const { return tweens_.size(); }

    // Moves every tween on by `seconds` of real time.
    void Advance(float seconds);

    void AfterSequences() override;
    void BeforeSceneClear() override { tweens_.clear(); }

private:
    struct ScaleTween {
        ObjectHandle object;
        glm::vec3 from{1.0f};
        glm::vec3 to{1.0f};
        glm::bvec3 axes{true};
        float duration = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;  // since the delay ended
        float waited = 0.0f;   // of the delay
        bool begun = false;
        Ease ease = Ease::OutBack;
        std::int64_t startFrame = 0;
    };
    // Steps one tween; false when it has ended.
    static bool Step(ScaleTween& tween, float seconds);

    Time& time_;
    std::vector<ScaleTween> tweens_;
};

// The engine's tween system (installed by InstallGuiServices), or nullptr.
TweenSystem* Tweens();

}  // namespace engine::gui
