#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kKickLength = 0.9f;
// How quickly a part settles into a new pose (seconds to cover about two thirds of the way).
constexpr float kBlendTime = 0.08f;

enum Part { kHead, kBody, kArmL, kArmR, kLegL, kLegR };

struct StateInfo {
    Animator::State kind;
    std::string_view name;
    float cycle;  // seconds of one cycle, the length of a one-shot play
};

constexpr std::array<StateInfo, 8> kStates{{
    {Animator::State::Idle, "Idle", 2.5f},
    {Animator::State::Texting, "Texting", 2.0f},
    {Animator::State::Waving, "Waving", 1.0f},
    {Animator::State::Walk, "Walk", 1.0f / 1.6f},
    {Animator::State::Run, "Run", 1.0f / 2.6f},
    {Animator::State::Kick, "Kick_LeftFoot", kKickLength},
    {Animator::State::Fall, "Fall", 0.5f},
    {Animator::State::Victory, "Victory", 0.8f},
}};

const StateInfo* FindState(std::string_view name) {
    if (name == "Kick")
        name = "Kick_LeftFoot";
    for (const auto& info : kStates) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

const StateInfo& InfoOf(Animator::State kind) {
    for (const auto& info : kStates) {
        if (info.kind == kind)
            return info;
    }
    return kStates[0];
}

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

float Wave(float time, float frequency) {
    return std::sin(kTwoPi * frequency * time);
}

// Piecewise-linear curve through (0, 0), (a, va), (b, vb), (1, 0) over k in [0, 1].
float KickCurve(float k, float a, float va, float b, float vb) {
    if (k <= 0.0f || k >= 1.0f)
        return 0.0f;
    if (k < a)
        return va * k / a;
    if (k < b)
        return va + (vb - va) * (k - a) / (b - a);
    return vb * (1.0f - (k - b) / (1.0f - b));
}

}  // namespace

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
    const StateInfo* info = FindState(stateName);
    if (info == nullptr) {
        LogWarning(
            fmt::format("Animator on \"{}\": no state \"{}\"", gameObject().Name(), stateName));
        return false;
    }
    playing_ = true;
    playedKind_ = info->kind;
    playedName_ = info->name;
    playedLength_ = info->cycle;
    stateTime_ = 0.0f;
    kind_ = State::Idle;  // so that Enter below always restarts the state
    Reselect();
    return true;
}

GameObject* Animator::RigPart(std::string_view name) const {
    for (std::size_t i = 0; i < kRigParts.size(); ++i) {
        if (kRigParts[i] == name)
            return rig_[i].part.Get();
    }
    return nullptr;
}

void Animator::ReadFields(const FieldReader& fields) {
    fields.Read("applyRootMotion", applyRootMotion_);
    fields.Read("speed", speed_);
}

void Animator::Awake() {
    // The parameters that choose a state exist from the start (reading false, as unset ones
    // do), so that setting them during play never allocates.
    parameters_.reserve(8);
    for (const char* name :
         {"isDead", "isVictory", "isRunning", "isWalking", "isWaving", "isTexting"}) {
        if (FindParameter(name) == nullptr)
            parameters_.push_back({name, false});
    }
    for (std::size_t i = 0; i < kRigParts.size(); ++i) {
        RigPartState& state = rig_[i];
        GameObject* part = FindBelow(gameObject(), kRigParts[i]);
        state.part = part;
        if (part == nullptr)
            continue;
        state.restPosition = part->transform().LocalPosition();
        state.restRotation = part->transform().LocalRotation();
    }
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
    State chosen = State::Idle;
    std::string_view name = "Idle";
    const bool dead = GetBool("isDead");
    const bool victory = GetBool("isVictory");
    if (playing_ && !dead && !victory) {
        Enter(playedKind_, playedName_);
        return;
    }
    playing_ = false;
    if (dead) {
        chosen = State::Fall;
    } else if (victory) {
        chosen = State::Victory;
    } else if (GetBool("isRunning")) {
        chosen = State::Run;
    } else if (GetBool("isWalking")) {
        chosen = State::Walk;
    } else if (GetBool("isWaving")) {
        chosen = State::Waving;
    } else if (GetBool("isTexting")) {
        chosen = State::Texting;
    }
    name = InfoOf(chosen).name;
    Enter(chosen, name);
}

void Animator::Enter(State kind, std::string_view name) {
    if (kind == kind_ && state_ == name)
        return;
    kind_ = kind;
    state_.assign(name.data(), name.size());  // short names: no allocation
    stateTime_ = 0.0f;
}

void Animator::Advance(float step) {
    if (!(step > 0.0f))
        return;
    step *= speed_;
    stateTime_ += step;
    if (playing_ && stateTime_ >= playedLength_) {
        playing_ = false;
        Reselect();
    }
    const Pose target = TargetPose();
    const float blend = 1.0f - std::exp(-step / kBlendTime);
    for (std::size_t i = 0; i < rig_.size(); ++i) {
        RigPartState& state = rig_[i];
        GameObject* part = state.part.Get();
        if (part == nullptr)
            continue;
        state.current.angles += (target[i].angles - state.current.angles) * blend;
        state.current.offset += (target[i].offset - state.current.offset) * blend;
        Transform& placement = part->transform();
        placement.SetLocalPosition(state.restPosition + state.current.offset);
        placement.SetLocalRotation(state.restRotation *
                                   glm::quat(glm::radians(state.current.angles)));
    }
}

// Angles: about x a positive turn swings a hanging limb backwards (-z) and tips the head or
// body forwards; about z a positive turn lifts the right arm (+x side) out and up, a negative
// one the left arm.
Animator::Pose Animator::TargetPose() const {
    Pose pose{};
    const float t = stateTime_;
    switch (kind_) {
        case State::Idle: {
            const float breath = Wave(t, 0.4f);
            pose[kBody].offset.y = 0.015f * breath;
            pose[kHead].angles.x = 2.0f * Wave(t, 0.25f);
            pose[kArmL].angles.z = -4.0f - 2.0f * breath;
            pose[kArmR].angles.z = 4.0f + 2.0f * breath;
            break;
        }
        case State::Texting:
            pose[kHead].angles.x = 25.0f;
            pose[kArmL].angles = {-70.0f, 0.0f, 15.0f};
            pose[kArmR].angles = {-75.0f + 5.0f * Wave(t, 3.0f), 0.0f, -15.0f};
            break;
        case State::Waving:
            pose[kHead].angles.x = -5.0f;
            pose[kArmR].angles.z = 150.0f + 20.0f * Wave(t, 2.0f);
            pose[kArmL].angles.z = -5.0f;
            break;
        case State::Walk: {
            const float swing = Wave(t, 1.6f);
            pose[kLegL].angles.x = 25.0f * swing;
            pose[kLegR].angles.x = -25.0f * swing;
            pose[kArmL].angles.x = -20.0f * swing;
            pose[kArmR].angles.x = 20.0f * swing;
            pose[kBody].offset.y = 0.03f * std::abs(swing);
            break;
        }
        case State::Run: {
            const float swing = Wave(t, 2.6f);
            pose[kLegL].angles.x = 50.0f * swing;
            pose[kLegR].angles.x = -50.0f * swing;
            pose[kArmL].angles.x = -45.0f * swing;
            pose[kArmR].angles.x = 45.0f * swing;
            pose[kBody].angles.x = 12.0f;
            pose[kBody].offset.y = 0.06f * std::abs(swing);
            pose[kHead].angles.x = -8.0f;
            break;
        }
        case State::Kick: {
            const float k = t / kKickLength;
            // Wind the left leg back, swing it hard forward, bring it home.
            pose[kLegL].angles.x = KickCurve(k, 0.35f, 35.0f, 0.55f, -85.0f);
            const float brace = KickCurve(k, 0.3f, 1.0f, 0.7f, 1.0f);
            pose[kArmL].angles.z = -35.0f * brace;
            pose[kArmR].angles.z = 35.0f * brace;
            pose[kBody].angles.x = -10.0f * brace;
            break;
        }
        case State::Fall: {
            const float flail = Wave(t, 4.0f);
            pose[kArmL].angles.z = -150.0f + 25.0f * flail;
            pose[kArmR].angles.z = 150.0f - 25.0f * flail;
            pose[kLegL].angles.x = 30.0f * Wave(t, 3.0f);
            pose[kLegR].angles.x = -30.0f * Wave(t, 3.0f);
            pose[kHead].angles.x = -20.0f;
            break;
        }
        case State::Victory: {
            const float cheer = Wave(t, 2.5f);
            pose[kArmL].angles.z = -160.0f + 15.0f * cheer;
            pose[kArmR].angles.z = 160.0f - 15.0f * cheer;
            pose[kBody].offset.y = 0.12f * std::abs(Wave(t, 1.25f));
            pose[kHead].angles.x = -15.0f;
            break;
        }
    }
    return pose;
}

}  // namespace engine
