/*
 * Animates the character by formula instead of stored key frames: a pose is worked out from a
 * state number and a time, mostly with sine waves. Constant tables describe the parts, the states
 * and the rules that tie flags to states, and are handed out as spans over static data. The two
 * enums hold everything together, since their values index both the tables and the pose being
 * written. Nothing is remembered between calls, so the same state and time set the same values.
 */
#include "game/character/CharacterClips.h"

#include <array>
#include <cmath>

namespace rooftops {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kKickLength = 0.9f;

// The order must match kParts, because Pose writes by these indices while the names are given out
// by position.
enum Part { kHead, kBody, kArmL, kArmR, kLegL, kLegR, kPartCount };
// Each value is the position of its entry in kStates and the number Pose switches on, so a state
// inserted in the middle has to be inserted in both places.
enum State { kIdle, kTexting, kWaving, kWalk, kRun, kKick, kFall, kVictory };

constexpr std::array<std::string_view, kPartCount> kParts{"Head", "Body", "ArmL",
                                                          "ArmR", "LegL", "LegR"};

// The lengths fit the frequencies used in Pose: Walk swings at 1.6 cycles a second, so one cycle
// takes 1 / 1.6 = 0.625 s. Change a frequency there and the length here needs to follow.
constexpr std::array<engine::AnimatorState, 8> kStates{{
    {"Idle", 2.5f, {}},
    {"Texting", 2.0f, {}},
    {"Waving", 1.0f, {}},
    {"Walk", 1.0f / 1.6f, {}},
    {"Run", 1.0f / 2.6f, {}},
    {"Kick_LeftFoot", kKickLength, "Kick"},
    {"Fall", 0.5f, {}},
    {"Victory", 0.8f, {}},
}};

constexpr std::array<engine::AnimatorRule, 6> kRules{{
    {"isDead", kFall, true},
    {"isVictory", kVictory, true},
    {"isRunning", kRun, false},
    {"isWalking", kWalk, false},
    {"isWaving", kWaving, false},
    {"isTexting", kTexting, false},
}};

float Wave(float time, float frequency) {
    return std::sin(kTwoPi * frequency * time);
}

// Piecewise-linear curve through (0, 0), (a, va), (b, vb), (1, 0) over k in [0, 1].
float KickCurve(float k, float a, float va, float b, float vb) {
    // Needs 0 < a < b < 1, or a division below fails. Outside the open range the result is 0, so
    // the limbs are at rest before and after the kick.
    if (k <= 0.0f || k >= 1.0f)
        return 0.0f;
    if (k < a)
        return va * k / a;
    // For the leg (0.35, 35, 0.55, -85), k = 0.45 is halfway between the peaks and gives 35 - 120
    // * 0.5 = -25 degrees.
    if (k < b)
        return va + (vb - va) * (k - a) / (b - a);
    return vb * (1.0f - (k - b) / (1.0f - b));
}

}  // namespace

std::span<const std::string_view> CharacterClips::Parts() const {
    return kParts;
}

std::span<const engine::AnimatorState> CharacterClips::States() const {
    return kStates;
}

std::span<const engine::AnimatorRule> CharacterClips::Rules() const {
    return kRules;
}

// Angles: about x a positive turn swings a hanging limb backwards (-z) and tips the head or
// body forwards; about z a positive turn lifts the right arm (+x side) out and up, a negative
// one the left arm.
void CharacterClips::Pose(int state, float time, std::span<engine::PartPose> pose) const {
    // The cases index parts without checking, so a span too short for all six is left untouched.
    if (pose.size() < kPartCount)
        return;
    const float t = time;
    // A case sets only the fields it moves and the rest keep what the caller passed in, so a span
    // reused after another state must be reset first.
    switch (state) {
        case kIdle: {
            const float breath = Wave(t, 0.4f);
            pose[kBody].offset.y = 0.015f * breath;
            pose[kHead].angles.x = 2.0f * Wave(t, 0.25f);
            pose[kArmL].angles.z = -4.0f - 2.0f * breath;
            pose[kArmR].angles.z = 4.0f + 2.0f * breath;
            break;
        }
        case kTexting:
            pose[kHead].angles.x = 25.0f;
            pose[kArmL].angles = {-70.0f, 0.0f, 15.0f};
            pose[kArmR].angles = {-75.0f + 5.0f * Wave(t, 3.0f), 0.0f, -15.0f};
            break;
        case kWaving:
            pose[kHead].angles.x = -5.0f;
            pose[kArmR].angles.z = 150.0f + 20.0f * Wave(t, 2.0f);
            pose[kArmL].angles.z = -5.0f;
            break;
        case kWalk: {
            const float swing = Wave(t, 1.6f);
            pose[kLegL].angles.x = 25.0f * swing;
            pose[kLegR].angles.x = -25.0f * swing;
            // Each arm swings against the leg on its own side.
            pose[kArmL].angles.x = -20.0f * swing;
            pose[kArmR].angles.x = 20.0f * swing;
            // The absolute value lifts the body twice per cycle, once for each step.
            pose[kBody].offset.y = 0.03f * std::abs(swing);
            break;
        }
        case kRun: {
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
        case kKick: {
            // The leg is furthest forward at k = 0.55, which is 0.495 s in, close to the 0.5 s of
            // GameConstants::PlayerKickVibrationTime.
            const float k = t / kKickLength;
            // Wind the left leg back, swing it hard forward, bring it home.
            pose[kLegL].angles.x = KickCurve(k, 0.35f, 35.0f, 0.55f, -85.0f);
            // Equal peaks make a plateau: the brace grows until 0.27 s, holds at 1 until 0.63 s,
            // then fades.
            const float brace = KickCurve(k, 0.3f, 1.0f, 0.7f, 1.0f);
            pose[kArmL].angles.z = -35.0f * brace;
            pose[kArmR].angles.z = 35.0f * brace;
            pose[kBody].angles.x = -10.0f * brace;
            break;
        }
        case kFall: {
            const float flail = Wave(t, 4.0f);
            pose[kArmL].angles.z = -150.0f + 25.0f * flail;
            pose[kArmR].angles.z = 150.0f - 25.0f * flail;
            pose[kLegL].angles.x = 30.0f * Wave(t, 3.0f);
            pose[kLegR].angles.x = -30.0f * Wave(t, 3.0f);
            pose[kHead].angles.x = -20.0f;
            break;
        }
        case kVictory: {
            const float cheer = Wave(t, 2.5f);
            pose[kArmL].angles.z = -160.0f + 15.0f * cheer;
            pose[kArmR].angles.z = 160.0f - 15.0f * cheer;
            // Taking the absolute value halves the 0.8 s period, so there is one hop per 0.4 s arm
            // cycle.
            pose[kBody].offset.y = 0.12f * std::abs(Wave(t, 1.25f));
            pose[kHead].angles.x = -15.0f;
            break;
        }
        default:
            break;
    }
}

}  // namespace rooftops
