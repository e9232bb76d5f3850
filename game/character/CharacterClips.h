#pragma once
// The states and poses of the game's characters (the player and the people): a rig of six
// parts ("Head", "Body", "ArmL", "ArmR", "LegL", "LegR"), posed in code per state. The
// character faces +z with y up, its left arm and leg on -x; "Body" may also bob up and down.
//
// States and the parameters that choose them, first match wins:
//   "isDead" -> "Fall", "isVictory" -> "Victory", "isRunning" -> "Run", "isWalking" -> "Walk",
//   "isWaving" -> "Waving", "isTexting" -> "Texting", otherwise "Idle".
// "Kick_LeftFoot" (also "Kick", 0.9 s) is only played; "isDead" and "isVictory" cut a played
// state short.
//
// Template fields: none. Put it on the object of the character's Animator.

#include "engine/anim/AnimatorClips.h"

namespace rooftops {

class CharacterClips final : public engine::AnimatorClips {
public:
    std::span<const std::string_view> Parts() const override;
    std::span<const engine::AnimatorState> States() const override;
    std::span<const engine::AnimatorRule> Rules() const override;
    void Pose(int state, float time, std::span<engine::PartPose> pose) const override;
};

}  // namespace rooftops
