#pragma once
// The turns followers make towards facing along the row, kept for the followers after them.
//
// A follower turns a fixed fraction of the way each frame, through Euler angles and back, so
// the rotation it sets is a function of the world rotation it reads, and the next frame
// reads what it set. Every person starts from the same rotation (the templates face back,
// under the same unturned parents), so each follower goes through the rotations of the ones
// rescued before it, in the same order: the row works each step out once, and the followers
// after the first look it up. A step is taken only from the very rotation it was worked out
// from, bit for bit; a follower that reads any other rotation works its turn out afresh, and
// the result is always what working it out would have given.
//
// The storage is reserved when the row is made and never grows: steps beyond it are worked
// out by each follower, as without it.

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace rooftops {

class FollowerTurns {
public:
    // One step of the turn: from a world rotation, the world rotation to set, if any.
    struct Turn {
        glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};
        bool turns = false;  // false once facing along the row: the follower stays as it is
    };
    // A follower's place in the row's steps.
    struct Place {
        std::size_t step = 0;
        bool onPath = true;  // false once it read a rotation off the row's steps
    };

    // Steps kept: a turn from facing back settles within about 2,600 frames.
    static constexpr std::size_t kCapacity = 4096;

    explicit FollowerTurns(std::size_t capacity = kCapacity);

    // The turn from world rotation `from`, for the follower at `place`, which moves on to the
    // next step (or stays, once its rotation no longer changes).
    Turn Next(Place& place, const glm::quat& from);

    // The turn worked out: a fixed fraction of the yaw each frame, through Euler angles.
    static Turn WorkOut(const glm::quat& from);

    std::size_t StepsKept() const { return steps_.size(); }

private:
    struct Step {
        glm::quat from;
        Turn turn;
    };
    std::size_t capacity_;
    std::vector<Step> steps_;
};

}  // namespace rooftops
