/*
 * Runs a ladder through its life on a headless stage: parts leave a fixed pool, slide into place,
 * and the finished ladder swings flat from the roof. DrawLadder stands the ladder on the current
 * building's ladder point and returns its parts to the holder, AddPart hands out the next part in
 * pool order, and LaunchLadder starts the one-second swing. Slides and swing advance only as
 * frames run, so the tests step time in sixtieths of a second, scaled by the engine's time scale,
 * and compare the results with the stage's ladder point.
 */
#include "game/ladder/LadderController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ladder/LadderPartPositionHelper.h"
#include "game/stage/StageSceneFixture.h"

namespace gametest {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class LadderControllerTest : public StageSceneFixture {
protected:
    // The stage is drawn first because the ladder stands on the ladder point of the current
    // building. A failed assertion here keeps the test body from running, so the tests can use
    // ladder without checking it.
    void SetUp() override {
        StageSceneFixture::SetUp();
        stage->DrawStage();
        ladder = AddLadder();
        ASSERT_NE(ladder, nullptr);
        ladder->DrawLadder();
        RunFrames(1);  // components start
    }

    // Read afresh on each call, so after GoToNextBuild it gives the new building's point.
    glm::vec3 LadderPoint() const {
        return stage->GetCurrentBuildModel().ladderPointObject->transform().Position();
    }
    engine::GameObject* Holder() { return SceneRef().Find("Ladder/LadderPartHolder"); }
    engine::BoxCollider* Collider() const {
        return ladder->gameObject().GetComponent<engine::BoxCollider>();
    }
    // A failed assertion leaves only this helper, not the test that called it. No frame runs
    // between the calls, so all parts added by one call slide at the same time.
    void Grow(int parts) {
        for (int i = 0; i < parts; ++i)
            ASSERT_NE(ladder->AddPart(), nullptr);
    }
    // Runs headless frames (1/60 s, scaled) until `seconds` of game time have passed.
    void RunFor(float seconds) {
        // Needs a time scale above zero. The small amount taken off keeps rounding from adding a
        // frame: 0.6 s at scale 1 is 36 steps, and a quotient a hair over 36 would otherwise
        // become 37.
        const float step = Eng().time().TimeScale() / 60.0f;
        RunFrames(static_cast<int>(std::ceil(seconds / step - 1e-3f)));
    }

    rooftops::LadderController* ladder = nullptr;
};

TEST_F(LadderControllerTest, PoolIsMadeOnceAndParkedOutOfView) {
    ASSERT_EQ(ladder->LadderParts().size(), 101u);
    ASSERT_NE(Holder(), nullptr);
    EXPECT_FALSE(Holder()->ActiveInHierarchy());
    EXPECT_EQ(Holder()->ChildCount(), 101);
    for (const auto& part : ladder->LadderParts()) {
        EXPECT_EQ(part->transform().Parent(), &Holder()->transform());
        EXPECT_NE(part->GetComponent<rooftops::LadderPartPositionHelper>(), nullptr);
    }
}

TEST_F(LadderControllerTest, FreshLadderStandsEmptyAndUprightOnTheLadderPoint) {
    EXPECT_EQ(ladder->CurrentParts(), 0);
    EXPECT_EQ(ladder->GetLastPart(), nullptr);
    ExpectNear(ladder->transform().Position(), LadderPoint());
    EXPECT_EQ(ladder->transform().Rotation(), glm::quat(1, 0, 0, 0));
    ASSERT_NE(Collider(), nullptr);
    EXPECT_FALSE(Collider()->Enabled());
    EXPECT_EQ(Collider()->Size(), glm::vec3(1.04f, 0.0f, 0.184f));
    EXPECT_EQ(Collider()->Center(), glm::vec3(0.0f));
    EXPECT_TRUE(ladder->gameObject().GetComponent<engine::Rigidbody>()->IsKinematic());
}

TEST_F(LadderControllerTest, EachPartSlidesUpOnePitchIntoItsPlace) {
    struct Case {
        int index;
        float startY;
        float endY;
    };
    // A part's place is its index times the pitch of 0.74: part 4 ends at 4 * 0.74 = 2.96 and
    // starts one pitch lower, at 2.22. Part 0 therefore starts below the ladder's own origin.
    const Case cases[] = {{0, -0.74f, 0.0f}, {4, 2.22f, 2.96f}};
    Grow(5);
    // Every part was put one pitch below its place; the first frame has not moved them yet.
    for (const Case& c : cases) {
        const auto& part = ladder->LadderParts()[static_cast<std::size_t>(c.index)];
        EXPECT_NEAR(part->transform().LocalPosition().y, c.startY, kTolerance);
        EXPECT_EQ(part->transform().Parent(), &ladder->transform());
    }
    RunFrames(3);  // 0.05 s: half way
    for (const Case& c : cases) {
        const auto& part = ladder->LadderParts()[static_cast<std::size_t>(c.index)];
        const float y = part->transform().LocalPosition().y;
        EXPECT_GT(y, c.startY);
        EXPECT_LT(y, c.endY);
    }
    // Nine frames make 0.15 s, well past the 0.1 s slide. The places are then compared exactly, so
    // a slide has to finish on its end value and not merely close to it.
    RunFrames(6);
    for (const Case& c : cases) {
        const auto& part = ladder->LadderParts()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(part->transform().LocalPosition(), glm::vec3(0.0f, c.endY, 0.0f));
        EXPECT_FALSE(part->GetComponent<rooftops::LadderPartPositionHelper>()->IsSliding());
    }
    EXPECT_EQ(ladder->GetLastPart(), ladder->LadderParts()[4].Get());
    EXPECT_EQ(ladder->CurrentParts(), 5);
    // Parts keep the 90-degree yaw of their parking place, relative to the ladder.
    const glm::vec3 yaw = ladder->LadderParts()[0]->transform().LocalEulerAngles();
    EXPECT_NEAR(yaw.y, 90.0f, 1e-3f);
}

TEST_F(LadderControllerTest, ColliderGrowsWithTheLadderAndStaysOff) {
    Grow(3);
    ExpectNear(Collider()->Size(), glm::vec3(1.04f, 2.57f, 0.184f));
    // The centre lies at half the height, 2.57 / 2 = 1.285, which keeps the bottom of the box at
    // the ladder's origin while it grows upwards.
    ExpectNear(Collider()->Center(), glm::vec3(0.0f, 1.285f, 0.0f));
    EXPECT_FALSE(Collider()->Enabled());
    EXPECT_TRUE(ladder->gameObject().GetComponent<engine::Rigidbody>()->IsKinematic());
}

TEST_F(LadderControllerTest, LaunchLaysTheLadderFlatAlongTheRow) {
    Grow(20);
    RunFrames(10);
    ExpectNear(ladder->GetLastPart()->transform().Position(),
               LadderPoint() + glm::vec3(0, 14.06f, 0));
    // A larger step makes the last frame of the swing overshoot 1.0 s.
    Eng().time().SetTimeScale(1.3f);
    ladder->LaunchLadder();
    RunFrames(2);
    const float early = glm::degrees(glm::angle(ladder->transform().Rotation()));
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 5.0f);  // the swing starts slowly
    // At scale 1.3 a step is about 0.0217 s, so this runs 47 frames; with the two before, the
    // swing has had about 1.06 s.
    RunFor(1.0f);
    EXPECT_FALSE(ladder->IsLaunching());
    const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(ladder->transform().Rotation(), flat)), 1.0f, 1e-6f);
    EXPECT_NEAR(ladder->transform().EulerAngles().x, 90.0f, 1e-3f);
    // A quarter turn about x carries the ladder's up axis onto +z, so the last part's height of 19
    // * 0.74 = 14.06 becomes its reach along the row.
    ExpectNear(ladder->GetLastPart()->transform().Position(),
               LadderPoint() + glm::vec3(0, 0, 14.06f));
}

// The swing follows a smooth step driven by the square of the elapsed time: slow off the roof,
// fastest past the middle, settling gently flat. A quarter of the way in it has turned about 1
// degree, half-way 14.1, at 0.8 s 63.4; a swing at an even pace would be at 22.5, 45 and 72.
TEST_F(LadderControllerTest, TheSwingStartsSlowlyAndSettlesGently) {
    Grow(3);
    RunFrames(10);
    ladder->LaunchLadder();
    for (int frame = 1; frame <= 60; ++frame) {
        RunFrames(1);
        const float e = static_cast<float>(frame) / 60.0f;
        const float u = std::min(e * e, 1.0f);
        // At frame 45, e is 0.75 and u is 0.5625, which gives 90 * (0.949 - 0.356), about 53.4
        // degrees.
        const float expected = 90.0f * (3.0f * u * u - 2.0f * u * u * u);
        EXPECT_NEAR(glm::degrees(glm::angle(ladder->transform().Rotation())), expected, 0.05f)
            << "at frame " << frame;
    }
    RunFrames(1);  // sixty steps of 1/60 s may add up to a hair under a second
    EXPECT_FALSE(ladder->IsLaunching());
    EXPECT_NEAR(glm::degrees(glm::angle(ladder->transform().Rotation())), 90.0f, 1e-3f);
}

TEST_F(LadderControllerTest, LaunchSwingsOnWhileStoppedAndHoldsWhilePaused) {
    Grow(2);
    ladder->LaunchLadder();
    // Stopping must leave a swing that is under way alone; only the zero time scale further down
    // holds it.
    ladder->StopMovement();
    RunFrames(30);
    Eng().time().SetTimeScale(0.0f);
    const glm::quat held = ladder->transform().Rotation();
    EXPECT_GT(glm::degrees(glm::angle(held)), 1.0f);
    RunFrames(30);
    EXPECT_EQ(ladder->transform().Rotation(), held);
    EXPECT_TRUE(ladder->IsLaunching());
    Eng().time().SetTimeScale(1.0f);
    // Half a second ran before the pause, so 0.6 s more takes the swing past its one second.
    RunFor(0.6f);
    EXPECT_FALSE(ladder->IsLaunching());
    EXPECT_FALSE(ladder->IsPlaying());
}

TEST_F(LadderControllerTest, PartStillSlidingAtLaunchEndsInItsPlaceOnTheSwungLadder) {
    Grow(4);
    RunFrames(10);
    // The launch comes before this part has had a single frame, so its slide and the swing
    // overlap. The slide has to work in the ladder's own coordinates to end at 2.96 along a ladder
    // that is turning.
    engine::GameObject* late = ladder->AddPart();
    ladder->LaunchLadder();
    RunFor(1.1f);
    EXPECT_EQ(late->transform().LocalPosition(), glm::vec3(0.0f, 0.74f * 4, 0.0f));
    ExpectNear(late->transform().Position(), LadderPoint() + glm::vec3(0, 0, 0.74f * 4));
}

TEST_F(LadderControllerTest, RedrawParksALaunchedLadderAndStandsOnTheNewRoof) {
    Grow(12);
    ladder->LaunchLadder();
    RunFor(1.2f);
    // The building changes before the redraw because DrawLadder takes the point of whichever one
    // is current.
    stage->GoToNextBuild();
    ladder->DrawLadder();
    EXPECT_EQ(ladder->CurrentParts(), 0);
    EXPECT_EQ(ladder->GetLastPart(), nullptr);
    EXPECT_EQ(Holder()->ChildCount(), 101);
    EXPECT_EQ(ladder->transform().Rotation(), glm::quat(1, 0, 0, 0));
    ExpectNear(ladder->transform().Position(), LadderPoint());
    EXPECT_EQ(Collider()->Size(), glm::vec3(1.04f, 0.0f, 0.184f));
    // Parts come out of the holder in pool order again.
    EXPECT_EQ(ladder->AddPart(), ladder->LadderParts()[0].Get());
}

TEST_F(LadderControllerTest, AskingBeyondThePoolGivesNothingAndALogLine) {
    Grow(101);
    // All 101 parts are in use. The refused request leaves the count at 101, while the log names
    // the part that was asked for, 102.
    EXPECT_EQ(ladder->AddPart(), nullptr);
    EXPECT_EQ(ladder->CurrentParts(), 101);
    EXPECT_TRUE(log_.Contains("[error] LadderController: no ladder part left for part 102"));
}

TEST_F(LadderControllerTest, WithoutALadderPointTheLadderStaysParked) {
    Grow(3);
    const glm::vec3 before = ladder->transform().Position();
    // The last building is made current and then loses its point, so DrawLadder finds none. The
    // parts still go back to the holder, while the ladder's count and position are kept.
    stage->currentBuild = static_cast<std::int32_t>(stage->buildModels.size()) - 1;
    stage->buildModels.back().ladderPointObject.Reset();
    ladder->DrawLadder();
    EXPECT_EQ(Holder()->ChildCount(), 101);
    EXPECT_EQ(ladder->CurrentParts(), 3);  // left as it was
    EXPECT_EQ(ladder->transform().Position(), before);
}

}  // namespace
}  // namespace gametest
