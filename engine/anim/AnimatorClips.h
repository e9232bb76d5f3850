#pragma once
// What an Animator plays: the character's own side of its animation, written by the game. It
// names the parts of the rig (objects found below the animator's object), the states with
// their lengths, which boolean parameter chooses which state, and how each state poses the
// parts over time. The Animator (engine/anim/Animator.h) does the rest: the parameters,
// choosing and playing states, blending each part into its pose.
//
// Put the clips on the animator's object; the animator takes them when it wakes. The tables
// must stay the same for the clips' whole life (the animator keeps indexes into them).

#include <glm/glm.hpp>
#include <span>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

// A part's pose: an offset from the rest placement it had when the animator woke.
struct PartPose {
    glm::vec3 angles{0.0f};  // Euler degrees (z, then x, then y) after the rest rotation
    glm::vec3 offset{0.0f};  // added to the rest position
};

struct AnimatorState {
    std::string_view name;
    float length = 1.0f;     // seconds of one cycle; a played state runs this long
    std::string_view alias;  // another name that plays it; may be empty
};

// The state chosen while a parameter is true. Rules are tried in order and the first whose
// parameter is true wins; with none true, the first state. A rule that overrides play also
// cuts a state started by Animator::Play short; the others wait for it to end.
struct AnimatorRule {
    std::string_view parameter;
    int state = 0;
    bool overridesPlay = false;
};

class AnimatorClips : public Component {
public:
    virtual std::span<const std::string_view> Parts() const = 0;
    virtual std::span<const AnimatorState> States() const = 0;
    virtual std::span<const AnimatorRule> Rules() const = 0;
    // The target pose of every part (in the order of Parts()) `time` seconds into `state`.
    // `pose` comes in at rest (all zero).
    virtual void Pose(int state, float time, std::span<PartPose> pose) const = 0;
};

}  // namespace engine
