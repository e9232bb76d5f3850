#pragma once
// Animation controller of a character: named boolean parameters, named states, a root-motion
// flag, and a rig of simple parts posed per state. Which states a character has, which
// parameter chooses which, and how each state poses the rig come from the AnimatorClips on
// the same object (engine/anim/AnimatorClips.h); the animator plays them.
//
// The state is chosen by the clips' rules as soon as a parameter changes or a state is
// played. Play(name) runs a state once (for its length) and then gives way to the rules again;
// a rule that overrides play cuts it short. The pose moves in Update with the scaled frame
// step, so a paused game holds the pose; each part eases towards its state's pose, and a part
// whose pose did not move is left as it is. An unknown state name is logged and ignored; a
// parameter never set reads false. Without clips the parameters still work and nothing poses.
//
// The rig: for each of the clips' part names, the first object of that name found below the
// animator's object (depth first). Each part is turned about its own origin, so a limb swings
// naturally when its object's origin is the joint (shoulder, hip, neck) with the mesh as a
// child hanging below it. The pose is an offset from the rest placement the parts have when
// the animator wakes. A missing part is simply not animated.
//
// The clips are in place: they never move the animator's own object. The root-motion flag is
// kept for game code that hands a character from scripted motion to physics.
//
// Template fields (all optional):
//   {"type": "Animator", "applyRootMotion": false, "speed": 1}

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorClips.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Animator final : public Component {
public:
    // Parts still waiting for a rotation deferred to this animator (Transform's
    // DeferLocalRotation) work it out before it goes.
    ~Animator() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // This animator's slot for a parameter (made, false, if it has none of that name), so that
    // a caller setting it every frame skips the search by name. A slot of another animator, or
    // none at all, sets nothing.
    int ParameterSlot(std::string_view name);
    void SetBool(int slot, bool value);
    // Plays a state once ("Kick_LeftFoot"); false (logged) for an unknown name.
    bool Play(std::string_view stateName);
    // The current state's name; empty without clips.
    std::string_view CurrentState() const;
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
    struct RigPartState {
        ObjectHandle part;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        PartPose current;
        // The last easing left the part where it was, towards settledTarget; eased again
        // towards the same pose by the same blend, it would stay there.
        bool settled = false;
        PartPose settledTarget;
    };

    // A part's rotation from its state (a Transform::RotationSource): its rest rotation turned
    // by its current angles.
    static glm::quat PartRotation(const void* context);
    // Has every part work out a rotation still deferred to this animator's states.
    void TakeBackRotations();
    void Reselect();
    void Enter(int state);
    void PoseRig(const AnimatorClips& clips, float step);

    // A handful of named flags, searched in order: faster than a tree of strings for so few,
    // and people set all of them every frame.
    struct Parameter {
        std::string name;
        bool value = false;
    };
    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;

    Handle<AnimatorClips> clips_;
    std::vector<Parameter> parameters_;
    std::vector<int> ruleSlots_;  // the parameter slot of each of the clips' rules
    int state_ = 0;
    bool playing_ = false;  // a state started by Play is running
    int playedState_ = 0;
    float stateTime_ = 0.0f;
    float speed_ = 1.0f;
    bool applyRootMotion_ = false;
    bool rigWritten_ = false;  // every part has been placed once
    std::vector<RigPartState> rig_;
    std::vector<PartPose> target_;  // the clips' pose of this frame, storage kept
    float blendStep_ = 0.0f;        // the step blend_ was worked out for (never a real step)
    float blend_ = 0.0f;
};

}  // namespace engine
