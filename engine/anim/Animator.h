#pragma once
// Animation controller of a character: named boolean parameters, named states, a root-motion
// flag, and a rig of simple parts posed in code per state.
//
// State selection, first match wins:
//   "isDead" -> "Fall", "isVictory" -> "Victory", "isRunning" -> "Run", "isWalking" -> "Walk",
//   "isWaving" -> "Waving", "isTexting" -> "Texting", otherwise "Idle".
// Play(name) runs a state once and then gives way to the parameters again: "Kick_LeftFoot"
// (0.9 s), or any state above for one cycle of it. "isDead" and "isVictory" cut a played state
// short. The state is chosen as soon as a parameter changes or a state is played; the pose
// moves in Update with the scaled frame step, so a paused game holds the pose. An unknown state
// name is logged and ignored; a parameter never set reads false.
//
// The rig: the first objects named "Head", "Body", "ArmL", "ArmR", "LegL" and "LegR" found
// below the animator's object (depth first). The character faces +z with y up, its left arm
// and leg on -x. Each part is turned about its own origin, so a limb swings naturally when
// its object's origin is the joint (shoulder, hip, neck) with the mesh as a child hanging
// below it; "Body" may also bob up and down. The pose is an offset from the rest placement
// the parts have when the animator wakes. A missing part is simply not animated.
//
// The clips are in place: they never move the animator's own object. The root-motion flag is
// kept for game code that hands a character from scripted motion to physics.
//
// Template fields (all optional):
//   {"type": "Animator", "applyRootMotion": false, "speed": 1}

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Animator final : public Component {
public:
    enum class State { Idle, Texting, Waving, Walk, Run, Kick, Fall, Victory };
    static constexpr std::array<std::string_view, 6> kRigParts{"Head", "Body", "ArmL",
                                                               "ArmR", "LegL", "LegR"};

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // This animator's slot for a parameter (made, false, if it has none of that name), so that
    // a caller setting it every frame skips the search by name. A slot of another animator, or
    // none at all, sets nothing.
    int ParameterSlot(std::string_view name);
    void SetBool(int slot, bool value);
    // Plays a state once ("Kick_LeftFoot"); false (logged) for an unknown name.
    bool Play(std::string_view stateName);
    const std::string& CurrentState() const { return state_; }
    State CurrentStateKind() const { return kind_; }
    // Seconds spent in the current state.
    float StateTime() const { return stateTime_; }
    bool ApplyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
    // The rig part with that name, or nullptr.
    GameObject* RigPart(std::string_view name) const;

    void ReadFields(const FieldReader& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Advances the pose by `step` seconds (Update does this with the frame's scaled step).
    void Advance(float step);

private:
    struct PartPose {
        glm::vec3 angles{0.0f};  // Euler degrees added to the rest rotation
        glm::vec3 offset{0.0f};  // added to the rest position
    };
    struct RigPartState {
        ObjectHandle part;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        PartPose current;
    };
    using Pose = std::array<PartPose, kRigParts.size()>;

    void Reselect();
    void Enter(State kind, std::string_view name);
    Pose TargetPose() const;

    // A handful of named flags, searched in order: faster than a tree of strings for so few,
    // and people set all of them every frame.
    struct Parameter {
        std::string name;
        bool value = false;
    };
    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Parameter> parameters_;
    std::string state_ = "Idle";
    State kind_ = State::Idle;
    bool playing_ = false;  // a state started by Play is running
    State playedKind_ = State::Idle;
    std::string_view playedName_;
    float playedLength_ = 0.0f;
    float stateTime_ = 0.0f;
    float speed_ = 1.0f;
    bool applyRootMotion_ = false;
    std::array<RigPartState, kRigParts.size()> rig_;
};

}  // namespace engine
