#include "game/people/FollowerTurns.h"

#include <cstring>

#include "engine/scene/GameObject.h"
#include "game/GameConstants.h"

namespace rooftops {

namespace {

// Bit for bit: a -0 differs from a 0, and a step is taken only from its own rotation.
bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

FollowerTurns::FollowerTurns(std::size_t capacity) : capacity_(capacity) {
    steps_.reserve(capacity_);
}

FollowerTurns::Turn FollowerTurns::WorkOut(const glm::quat& from) {
    const glm::vec3 euler = engine::EulerDegreesFromQuat(from);
    Turn turn;
    turn.turns = euler.y != 0.0f;
    if (turn.turns) {
        turn.to = engine::QuatFromEulerDegrees(
            glm::vec3(euler.x, euler.y - GameConstants::PeopleTimeForRun * euler.y, euler.z));
    }
    return turn;
}

FollowerTurns::Turn FollowerTurns::Next(Place& place, const glm::quat& from) {
    if (!place.onPath)
        return WorkOut(from);
    const std::size_t step = place.step;
    if (step < steps_.size() && SameBits(steps_[step].from, from)) {
        place.step = step + 1;
        return steps_[step].turn;
    }
    // Still at the rotation of the step before: no turn was left, or the turn gave the same
    // rotation back (far into the turn the yaw can settle on a tiny angle). It stays there.
    if (step > 0 && SameBits(steps_[step - 1].from, from))
        return steps_[step - 1].turn;
    if (step < steps_.size() || steps_.size() == capacity_) {
        place.onPath = false;
        return WorkOut(from);
    }
    // The first follower this far: worked out, and kept for the ones after it.
    const Turn turn = WorkOut(from);
    steps_.push_back({from, turn});
    place.step = step + 1;
    return turn;
}

}  // namespace rooftops
