/*
 * Takes a person through waiting, following a character, running to a victory spot and running to
 * a jump, and checks position, state and animator flags after a set number of frames. FollowPlayer
 * gives the person a character and an order in the row; Win and Suicide then replace following
 * with a run of their own. Two kinds of progress are kept apart: the approach and turn of a
 * follower go by a fixed fraction per frame, while waiting spells and runs go by scaled time and
 * stand still when the time scale is zero.
 */
#include "game/people/PeopleController.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "support/EngineFixture.h"

namespace gametest {
namespace {

using rooftops::PeopleController;
using rooftops::STATES;

// The animator flags that show a person's state. At most one may be true, and idle is the state
// with none set, which TrueParameters lets the tests check.
constexpr std::array<const char*, 5> kParameters{"isWaving", "isRunning", "isTexting", "isWalking",
                                                 "isVictory"};

// One person from a real template and a plain object standing in for the character.
class PeopleControllerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Seeded before anyone is spawned, because a person's first state is already chosen when
        // the template has been instantiated; the same seed makes the random choices repeat from
        // run to run.
        engine::Random::Global().Seed(77);
        player = SceneRef().CreateObject("Player1");
        player->transform().SetPosition(glm::vec3(0, 12, 10));
        person = Spawn(4);
        RunFrames(1);
    }

    // Gives null when the template cannot be instantiated, so callers that go through many
    // templates check the result.
    PeopleController* Spawn(int templateNumber) {
        engine::GameObject* object = Eng().resources().Instantiate(
            "Prefabs/People/People" + std::to_string(templateNumber), SceneRef());
        return object ? object->GetComponent<PeopleController>() : nullptr;
    }
    engine::Transform& Body() { return person->transform(); }
    engine::Animator& Anim() { return *person->gameObject().GetComponent<engine::Animator>(); }
    int TrueParameters() {
        int count = 0;
        for (const char* name : kParameters)
            count += Anim().GetBool(name) ? 1 : 0;
        return count;
    }
    // A follower's place is one unit behind the character per order, and zFromPlace sets the
    // person further back still. With the character at z = 10, Follow(3, 4) starts at z = 3 for a
    // place at z = 7.
    void Follow(int order, float zFromPlace) {
        Body().SetPosition(glm::vec3(0, 12, 10.0f - static_cast<float>(order) - zFromPlace));
        person->FollowPlayer(player, order);
    }

    engine::GameObject* player = nullptr;
    PeopleController* person = nullptr;
};

TEST_F(PeopleControllerTest, WaitingStartsAnyIdleStateThenOnlyTextsOrWaves) {
    std::set<STATES> first;
    std::set<STATES> later;
    for (int i = 0; i < 30; ++i) {
        // Templates 1 to 6 are used in turn, five times each. The state is read before any frame
        // runs, so it is the very first one.
        PeopleController* waiting = Spawn(1 + i % 6);
        ASSERT_NE(waiting, nullptr);
        first.insert(waiting->CurrentState());
    }
    EXPECT_EQ(first, (std::set<STATES>{STATES::IDLE, STATES::TEXTING, STATES::WAVING}));
    RunFrames(181);  // past the longest first spell (3 s)
    for (int frame = 0; frame < 600; ++frame) {
        RunFrames(1);
        // Only the person made in SetUp is watched here, for 10 s after its first spell has ended;
        // idle must not come back.
        later.insert(person->CurrentState());
        ASSERT_EQ(TrueParameters(), person->CurrentState() == STATES::IDLE ? 0 : 1);
    }
    EXPECT_EQ(later, (std::set<STATES>{STATES::TEXTING, STATES::WAVING}));
}

TEST_F(PeopleControllerTest, FollowStateDependsOnTheDistanceToItsPlace) {
    struct Case {
        float distance;
        STATES state;
    };
    // The state follows from the distance, but the step does not depend on the state: the idle
    // case still moves 0.1 * 0.04 = 0.004 in its frame.
    const Case cases[] = {{2.0f, STATES::RUN}, {0.5f, STATES::WALK}, {0.1f, STATES::IDLE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Follow(2, c.distance);
        const float before = Body().Position().z;
        RunFrames(1);
        EXPECT_EQ(person->CurrentState(), c.state);
        // 0.04 of the remaining way, per frame.
        EXPECT_NEAR(Body().Position().z - before, c.distance * 0.04f, 1e-4f);
        EXPECT_EQ(TrueParameters(), c.state == STATES::IDLE ? 0 : 1);
    }
}

TEST_F(PeopleControllerTest, FollowerOfOrderThreeSettlesThreeUnitsBehind) {
    Follow(3, 4.0f);
    // Each frame leaves 0.96 of the way, so 4 units shrink below 0.01 after about 147 frames; 400
    // leave a wide margin.
    RunFrames(400);
    const glm::vec3 place = Body().Position();
    EXPECT_NEAR(place.z, 7.0f, 0.01f);
    // A follower may stand up to 0.3 to either side of the row's line, so x is only bounded, not
    // fixed.
    EXPECT_LE(std::fabs(place.x), 0.3f + 1e-4f);
    EXPECT_NEAR(place.y, 12.0f, 1e-3f);
    std::set<STATES> settled;
    for (int frame = 0; frame < 900; ++frame) {
        RunFrames(1);
        settled.insert(person->CurrentState());
        ASSERT_EQ(Body().Position().z, place.z);  // within 0.01 it stops moving
    }
    // Unlike someone still waiting, a settled follower may go back to idle and does not wave.
    EXPECT_EQ(settled, (std::set<STATES>{STATES::IDLE, STATES::TEXTING}));
}

TEST_F(PeopleControllerTest, FollowerTurnsTowardsTheRowAFixedFractionPerFrame) {
    Follow(1, 3.0f);
    Body().SetEulerAngles(glm::vec3(0, 90, 0));
    RunFrames(1);
    // The row faces yaw 0, and one frame takes off 0.04 of what remains: 90 - 3.6 = 86.4.
    EXPECT_NEAR(Body().EulerAngles().y, 86.4f, 1e-3f);
}

TEST_F(PeopleControllerTest, FollowersSharingTheRowsTurnsTurnAsEachWouldAlone) {
    // People rescued later from the same rotation take the row's kept turns; one rescued
    // facing another way must not. Each is set beside a twin that works out its own turns.
    auto turns = std::make_shared<rooftops::FollowerTurns>();
    struct Follower {
        PeopleController* shared;
        PeopleController* alone;
    };
    std::vector<Follower> row;
    auto rescue = [&](float yaw) {
        Follower follower{Spawn(1), Spawn(2)};
        for (PeopleController* twin : {follower.shared, follower.alone}) {
            twin->transform().SetEulerAngles(glm::vec3(0, yaw, 0));
            twin->transform().SetPosition(glm::vec3(0, 12, 5));
        }
        // The twins differ only in template and in the third argument; without it, a follower
        // works out its own turns.
        follower.shared->FollowPlayer(player, 1, turns);
        follower.alone->FollowPlayer(player, 1);
        row.push_back(follower);
    };
    rescue(180.0f);
    // The head start lets the second follower replay steps the first has already stored, while the
    // third, facing 90 degrees, matches none of them.
    RunFrames(30);
    rescue(180.0f);
    rescue(90.0f);
    RunFrames(60);
    for (const Follower& follower : row) {
        const glm::quat shared = follower.shared->transform().Rotation();
        const glm::quat alone = follower.alone->transform().Rotation();
        // Compared byte for byte, since a tolerance would hide a small drift and == would treat
        // zeros of different sign as equal.
        EXPECT_EQ(std::memcmp(&shared, &alone, sizeof shared), 0)
            << shared.w << " " << shared.y << " against " << alone.w << " " << alone.y;
    }
    // The first follower has turned for 90 frames by now, so the count shows that its steps really
    // went into the shared store.
    EXPECT_GT(turns->StepsKept(), 80u);
}

TEST_F(PeopleControllerTest, StoppedTimeFreezesTimersButNotTheFollowApproach) {
    Follow(1, 2.0f);
    Eng().time().SetTimeScale(0.0f);
    RunFrames(1);
    // From z = 7 the place is 2 units ahead, and one frame covers 2 * 0.04 = 0.08 even though no
    // game time passes.
    EXPECT_NEAR(Body().Position().z, 7.0f + 0.08f, 1e-4f);
    person->Win(Body().Position() + glm::vec3(0, 0, 5));
    const glm::vec3 start = Body().Position();
    RunFrames(120);
    EXPECT_EQ(Body().Position(), start);
    EXPECT_TRUE(person->IsRunningToWin());
}

TEST_F(PeopleControllerTest, WinRunsToTheSpotAndCelebratesThere) {
    Follow(1, 0.0f);
    const glm::vec3 spot = Body().Position() + glm::vec3(3, 0, 4);  // 5 units away
    person->Win(spot);
    EXPECT_EQ(person->CurrentState(), STATES::RUN);
    EXPECT_TRUE(Anim().GetBool("isRunning"));
    // 59 frames are 0.98 s, just short of the end of the run; the two after them make 1.02 s.
    RunFrames(59);
    EXPECT_TRUE(person->IsRunningToWin());
    RunFrames(2);  // 1 s has passed
    EXPECT_FALSE(person->IsRunningToWin());
    EXPECT_EQ(Body().Position(), spot);
    EXPECT_EQ(person->CurrentState(), STATES::WIN);
    // Moving the character far ahead would draw a follower along, so a person that stays on the
    // spot has stopped following.
    player->transform().SetPosition(glm::vec3(0, 12, 30));
    RunFrames(120);  // no longer follows anyone
    EXPECT_EQ(Body().Position(), spot);
    EXPECT_TRUE(Anim().GetBool("isVictory"));
    EXPECT_EQ(TrueParameters(), 1);
}

TEST_F(PeopleControllerTest, SuicideRunsToTheCharacterThenJumpsForward) {
    Follow(1, 0.0f);
    RunFrames(1);
    // Placed by hand after the follow frame so that the run is exactly 10 units long. At the 5
    // units per second also seen in the win run, it takes 2 s.
    Body().SetPosition(glm::vec3(0, 12, 0));  // 10 units behind the character
    person->Suicide();
    auto* body = person->gameObject().GetComponent<engine::Rigidbody>();
    auto* collider = person->gameObject().GetComponent<engine::BoxCollider>();
    EXPECT_EQ(person->CurrentState(), STATES::RUN);
    RunFrames(118);
    EXPECT_TRUE(person->IsRunningToJump());
    // During the run the body is kinematic and its collider is off; both switch at the jump, so
    // that physics can carry the person from then on.
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(collider->Enabled());
    RunFrames(3);  // 2 s: the jump
    EXPECT_FALSE(person->IsRunningToJump());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(Anim().ApplyRootMotion());
    // The velocity is read one frame after the jump has begun.
    RunFrames(1);
    const glm::vec3 velocity = body->Velocity();
    EXPECT_GT(velocity.z, 1.0f);           // mostly forward
    EXPECT_NEAR(velocity.x, 0.0f, 0.05f);  // nothing sideways
}

TEST_F(PeopleControllerTest, RunsOfNoLengthEndOnTheirFirstStep) {
    // The spot is where the person already stands, so there is no distance to cover and no run
    // time. The run must still end and reach the victory state.
    person->Win(Body().Position());
    RunFrames(1);
    EXPECT_EQ(person->CurrentState(), STATES::WIN);
}

}  // namespace
}  // namespace gametest
