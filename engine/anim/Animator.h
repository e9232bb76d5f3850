#pragma once
// Animation controller: named boolean parameters and named states. The state follows the
// parameters each frame (for a character: "isDead" -> fall, "isVictory" -> victory,
// "isRunning" -> run, "isWalking" -> walk, "isWaving" -> waving, "isTexting" -> texting,
// else idle), unless a state was played by name ("Kick_LeftFoot"), which runs once and then
// gives way to the parameters again. A rig of simple parts under the object (named "Head",
// "Body", "ArmL", "ArmR", "LegL", "LegR") is posed in code per state.

#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class Animator final : public Component {
public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void Play(std::string_view stateName);
    const std::string& CurrentState() const { return state_; }
    bool ApplyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }

    void ReadFields(const FieldReader& fields) override;
    void Update() override;

private:
    std::map<std::string, bool, std::less<>> parameters_;
    std::string state_ = "Idle";
    std::string playedState_;
    float stateTime_ = 0.0f;
    bool applyRootMotion_ = false;
};

}  // namespace engine
