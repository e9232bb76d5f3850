#include "game/people/FollowerTurns.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/GameObject.h"

namespace gametest {
namespace {

using rooftops::FollowerTurns;

bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameTurn(const FollowerTurns::Turn& a, const FollowerTurns::Turn& b) {
    return a.turns == b.turns && (!a.turns || SameBits(a.to, b.to));
}

// A follower without a parent: the rotation it reads next is the normalised one it set.
glm::quat Read(const FollowerTurns::Turn& turn, const glm::quat& before) {
    return turn.turns ? glm::normalize(turn.to) : before;
}

const glm::quat kFacingBack = engine::QuatFromEulerDegrees(glm::vec3(0, 180, 0));

TEST(FollowerTurnsTest, LaterFollowersTakeTheKeptStepsAndGetWhatWorkingOutGives) {
    FollowerTurns turns;
    FollowerTurns::Place first;
    FollowerTurns::Place second;
    glm::quat firstRotation = kFacingBack;
    glm::quat secondRotation = kFacingBack;
    int frames = 0;
    for (; frames < 6000; ++frames) {
        const FollowerTurns::Turn expected = FollowerTurns::WorkOut(firstRotation);
        const FollowerTurns::Turn turn = turns.Next(first, firstRotation);
        ASSERT_TRUE(SameTurn(turn, expected)) << frames;
        firstRotation = Read(turn, firstRotation);
        if (frames >= 40) {  // rescued 40 frames later: every step kept already
            const FollowerTurns::Turn late = turns.Next(second, secondRotation);
            ASSERT_TRUE(SameTurn(late, FollowerTurns::WorkOut(secondRotation))) << frames;
            secondRotation = Read(late, secondRotation);
        }
    }
    // Both have come to the rotation that turns into itself and stay on the row's last step;
    // the steps kept end there.
    EXPECT_TRUE(SameBits(firstRotation, secondRotation));
    EXPECT_TRUE(first.onPath);
    EXPECT_TRUE(second.onPath);
    EXPECT_EQ(second.step, first.step);
    EXPECT_EQ(turns.StepsKept(), first.step);
    EXPECT_LT(turns.StepsKept(), FollowerTurns::kCapacity);
}

TEST(FollowerTurnsTest, ARotationOffTheKeptStepsIsWorkedOutAfresh) {
    struct Case {
        const char* name;
        glm::quat rotation;
    };
    const glm::quat sideways = engine::QuatFromEulerDegrees(glm::vec3(0, 90, 0));
    const Case cases[] = {
        {"another heading", sideways},
        // The same heading but for the sign of one zero: another rotation, bit for bit.
        {"a zero of the other sign",
         glm::quat(kFacingBack.w, -kFacingBack.x, kFacingBack.y, kFacingBack.z)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowerTurns turns;
        FollowerTurns::Place first;
        FollowerTurns::Place other;
        glm::quat rotation = kFacingBack;
        for (int frame = 0; frame < 3; ++frame)
            rotation = Read(turns.Next(first, rotation), rotation);
        const FollowerTurns::Turn turn = turns.Next(other, c.rotation);
        EXPECT_TRUE(SameTurn(turn, FollowerTurns::WorkOut(c.rotation)));
        EXPECT_FALSE(other.onPath);
        // Off the steps for good, even when its rotation later matches one.
        const FollowerTurns::Turn back = turns.Next(other, kFacingBack);
        EXPECT_TRUE(SameTurn(back, FollowerTurns::WorkOut(kFacingBack)));
        EXPECT_EQ(turns.StepsKept(), 3u);
    }
}

TEST(FollowerTurnsTest, StepsBeyondTheStorageAreWorkedOutAndNotKept) {
    FollowerTurns turns(2);
    FollowerTurns::Place place;
    glm::quat rotation = kFacingBack;
    for (int frame = 0; frame < 5; ++frame) {
        const FollowerTurns::Turn turn = turns.Next(place, rotation);
        ASSERT_TRUE(SameTurn(turn, FollowerTurns::WorkOut(rotation))) << frame;
        rotation = Read(turn, rotation);
    }
    EXPECT_EQ(turns.StepsKept(), 2u);
    EXPECT_FALSE(place.onPath);
}

}  // namespace
}  // namespace gametest
