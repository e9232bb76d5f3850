#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

// How quickly a part settles into a new pose (seconds to cover about two thirds of the way).
constexpr float kBlendTime = 0.08f;

// Depth-first search below `object` (not the object itself) for a child named `name`.
GameObject* FindBelow(const GameObject& object, std::string_view name) {
    for (int i = 0; i < object.ChildCount(); ++i) {
        GameObject* child = object.GetChild(i);
        if (child->Name() == name)
            return child;
        if (GameObject* found = FindBelow(*child, name))
            return found;
    }
    return nullptr;
}

std::uint32_t BitsOf(float value) {
    // std::bit_cast is missing from the web build's standard library; a fixed-size copy
    // compiles to the same single move.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Bit for bit, so that a part is written again whenever what it would be given differs.
bool SameBits(float a, float b) {
    return BitsOf(a) == BitsOf(b);
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// glm's quaternion from Euler radians, bit for bit, without the sine and cosine of the zero
// angles (a limb swings about one axis): those are the zero itself and exactly 1.
glm::quat TurnFromRadians(glm::vec3 radians) {
    const glm::vec3 half = radians * 0.5f;
    glm::vec3 c(1.0f);
    glm::vec3 s = half;
    for (int i = 0; i < 3; ++i) {
        if (half[i] != 0.0f) {
            c[i] = std::cos(half[i]);
            s[i] = std::sin(half[i]);
        }
    }
    glm::quat turn;
    turn.w = c.x * c.y * c.z + s.x * s.y * s.z;
    turn.x = s.x * c.y * c.z - c.x * s.y * s.z;
    turn.y = c.x * s.y * c.z + s.x * c.y * s.z;
    turn.z = c.x * c.y * s.z - s.x * s.y * c.z;
    return turn;
}

}  // namespace

glm::quat Animator::PartRotation(const void* context) {
    const auto& state = *static_cast<const RigPartState*>(context);
    return state.restRotation * TurnFromRadians(glm::radians(state.current.angles));
}

Animator::~Animator() {
    TakeBackRotations();
}

void Animator::TakeBackRotations() {
    for (const RigPartState& state : rig_) {
        if (const GameObject* part = state.part.Get())
            part->transform().TakeBackRotation(&state);
    }
}

Animator::Parameter* Animator::FindParameter(std::string_view name) {
    for (Parameter& parameter : parameters_) {
        if (parameter.name == name)
            return &parameter;
    }
    return nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
    for (const Parameter& parameter : parameters_) {
        if (parameter.name == name)
            return &parameter;
    }
    return nullptr;
}

int Animator::ParameterSlot(std::string_view name) {
    if (const Parameter* found = FindParameter(name))
        return static_cast<int>(found - parameters_.data());
    // A parameter never set reads false.
    parameters_.push_back({std::string(name), false});
    return static_cast<int>(parameters_.size() - 1);
}

void Animator::SetBool(int slot, bool value) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= parameters_.size())
        return;
    Parameter& parameter = parameters_[static_cast<std::size_t>(slot)];
    // Most callers set every parameter each frame; the state only moves on a change.
    if (parameter.value == value)
        return;
    parameter.value = value;
    Reselect();
}

void Animator::SetBool(std::string_view name, bool value) {
    SetBool(ParameterSlot(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* found = FindParameter(name);
    return found != nullptr && found->value;
}

bool Animator::Play(std::string_view stateName) {
    const AnimatorClips* clips = clips_.Get();
    int found = -1;
    if (clips != nullptr) {
        const auto states = clips->States();
        for (std::size_t i = 0; i < states.size() && found < 0; ++i) {
            if (states[i].name == stateName ||
                (!states[i].alias.empty() && states[i].alias == stateName))
                found = static_cast<int>(i);
        }
    }
    if (found < 0) {
        LogWarning(
            fmt::format("Animator on \"{}\": no state \"{}\"", gameObject().Name(), stateName));
        return false;
    }
    playing_ = true;
    playedState_ = found;
    stateTime_ = 0.0f;
    state_ = -1;  // so that the state below always starts afresh
    Reselect();
    return true;
}

std::string_view Animator::CurrentState() const {
    const AnimatorClips* clips = clips_.Get();
    if (clips == nullptr || state_ < 0 ||
        static_cast<std::size_t>(state_) >= clips->States().size())
        return {};
    return clips->States()[static_cast<std::size_t>(state_)].name;
}

GameObject* Animator::RigPart(std::string_view name) const {
    const AnimatorClips* clips = clips_.Get();
    if (clips == nullptr)
        return nullptr;
    const auto parts = clips->Parts();
    for (std::size_t i = 0; i < parts.size() && i < rig_.size(); ++i) {
        if (parts[i] == name)
            return rig_[i].part.Get();
    }
    return nullptr;
}

void Animator::ReadFields(const FieldReader& fields) {
    fields.Read("applyRootMotion", applyRootMotion_);
    fields.Read("speed", speed_);
}

void Animator::Awake() {
    AnimatorClips* clips = gameObject().GetComponent<AnimatorClips>();
    clips_ = clips;
    if (clips == nullptr)
        return;
    // The parameters that choose a state exist from the start (reading false, as unset ones
    // do), so that setting them during play never allocates.
    const auto rules = clips->Rules();
    parameters_.reserve(rules.size() + 2);
    ruleSlots_.clear();
    for (const AnimatorRule& rule : rules)
        ruleSlots_.push_back(ParameterSlot(rule.parameter));
    const auto parts = clips->Parts();
    TakeBackRotations();  // the rig's states are made afresh
    rig_.assign(parts.size(), RigPartState{});
    target_.assign(parts.size(), PartPose{});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        RigPartState& state = rig_[i];
        GameObject* part = FindBelow(gameObject(), parts[i]);
        state.part = part;
        if (part == nullptr)
            continue;
        state.restPosition = part->transform().LocalPosition();
        state.restRotation = part->transform().LocalRotation();
    }
    state_ = -1;
    Reselect();
}

void Animator::OnEnable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Add(*this);
}

void Animator::OnDisable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Remove(*this);
}

void Animator::Update() {
    Advance(GetScene().GetEngine().time().DeltaTime());
}

void Animator::Reselect() {
    const AnimatorClips* clips = clips_.Get();
    if (clips == nullptr)
        return;
    const auto rules = clips->Rules();
    int chosen = -1;
    bool overridden = false;
    for (std::size_t i = 0; i < rules.size() && i < ruleSlots_.size(); ++i) {
        if (!parameters_[static_cast<std::size_t>(ruleSlots_[i])].value)
            continue;
        if (chosen < 0)
            chosen = rules[i].state;
        overridden = overridden || rules[i].overridesPlay;
    }
    if (playing_ && !overridden) {
        Enter(playedState_);
        return;
    }
    playing_ = false;
    Enter(std::max(chosen, 0));
}

void Animator::Enter(int state) {
    if (state == state_)
        return;
    state_ = state;
    stateTime_ = 0.0f;
}

void Animator::Advance(float step) {
    if (!(step > 0.0f))
        return;
    step *= speed_;
    stateTime_ += step;
    const AnimatorClips* clips = clips_.Get();
    if (clips == nullptr)
        return;
    if (playing_ && stateTime_ >= clips->States()[static_cast<std::size_t>(playedState_)].length) {
        playing_ = false;
        Reselect();
    }
    PoseRig(*clips, step);
}

void Animator::PoseRig(const AnimatorClips& clips, float step) {
    std::fill(target_.begin(), target_.end(), PartPose{});
    clips.Pose(state_, stateTime_, target_);
    // The step is the same every frame of a fixed-step run: the blend is worked out again only
    // when it changes.
    const bool sameStep = SameBits(step, blendStep_);
    if (!sameStep) {
        blendStep_ = step;
        blend_ = 1.0f - std::exp(-step / kBlendTime);
    }
    // Kept in locals: the loop's stores of flags could otherwise alias the members.
    const float blend = blend_;
    const bool firstWrite = !rigWritten_;
    const PartPose* target = target_.data();
    for (RigPartState& state : rig_) {
        const PartPose& goal = *target++;
        // A part the last frame's easing left where it was, eased again towards the same pose
        // by the same blend, stays where it is: the easing and the handle are skipped.
        if (state.settled) {
            if (sameStep && SameBits(goal.angles, state.settledTarget.angles) &&
                SameBits(goal.offset, state.settledTarget.offset))
                continue;
            state.settled = false;
        }
        GameObject* part = state.part.Get();
        if (part == nullptr)
            continue;
        const PartPose before = state.current;
        state.current.angles += (goal.angles - state.current.angles) * blend;
        state.current.offset += (goal.offset - state.current.offset) * blend;
        const bool offsetMoved = !SameBits(state.current.offset, before.offset);
        const bool anglesMoved = !SameBits(state.current.angles, before.angles);
        if (!firstWrite && !offsetMoved && !anglesMoved) {
            state.settled = true;
            state.settledTarget = goal;
        }
        // A part at rest in a still pose (most of a texting or idle figure) keeps its
        // placement: the turn from Euler angles and the transform's update are skipped.
        Transform& placement = part->transform();
        if (firstWrite || offsetMoved)
            placement.SetLocalPosition(state.restPosition + state.current.offset);
        // The turn is worked out when the part's rotation is read (each drawn frame; headless
        // seldom), from the part's state as it then is: the pose of its last move.
        if (firstWrite || anglesMoved)
            placement.DeferLocalRotation(&PartRotation, &state);
    }
    rigWritten_ = true;
}

}  // namespace engine
