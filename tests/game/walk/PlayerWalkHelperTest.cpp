/*
 * Walks a player prefab along a ladder and checks timing, callbacks and physics state. The fixture
 * lays out one next roof from three markers, a test starts a walk towards a ladder end, and
 * RunFrames moves the clock on at 60 frames a second, so the frame counts are seconds times 60. A
 * walk that ends on the roof goes on to the wait point, and one that ends off it becomes a fall.
 * Outcomes reach a listener that logs them in order. The last test uses the drawn stage instead of
 * the markers.
 */
#include "game/walk/PlayerWalkHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/StageSceneFixture.h"

namespace gametest {
namespace {

using rooftops::BuildModel;
using rooftops::PlayerWalkHelper;

constexpr float kRoof = 12.0f;

// Writes down the outcomes it hears, in order; `onDead` runs on a fall, when set.
class OutcomeLog final : public rooftops::WalkListener {
public:
    void OnDead() override {
        calls.push_back("dead");
        // The entry is logged before the hook runs, so the order in the log does not depend on
        // what the hook does.
        if (onDead)
            onDead();
    }
    void OnLadderInPosition() override { calls.push_back("ladderInPosition"); }
    void OnBuildComplete() override { calls.push_back("buildComplete"); }

    std::vector<std::string> calls;
    std::function<void()> onDead;
};

// The player's character on a roof at the origin, and a next roof between z = 10 and 14 with
// its wait point at 13.
class PlayerWalkHelperTest : public StageSceneFixture {
protected:
    void SetUp() override {
        StageSceneFixture::SetUp();
        player = Eng().resources().Instantiate("Prefabs/Player/Player1", SceneRef());
        ASSERT_NE(player, nullptr);
        walker = player->GetComponent<PlayerWalkHelper>();
        ASSERT_NE(walker, nullptr);
        player->transform().SetPosition(glm::vec3(0, kRoof, 0));
        // The markers share x = 0 and the roof height, so a case is decided by z alone.
        next.startPoint = Marker("StartPoint", 10.0f);
        next.endPoint = Marker("EndPoint", 14.0f);
        next.playerWaitPoint = Marker("PlayerWaitPoint", 13.0f);
        // The listener has an object of its own, so a test can destroy it and leave the player in
        // the scene.
        log = SceneRef().CreateObject("Listener")->AddComponent<OutcomeLog>();
        RunFrames(1);
    }

    engine::GameObject* Marker(const char* name, float z) {
        engine::GameObject* marker = SceneRef().CreateObject(name);
        marker->transform().SetPosition(glm::vec3(0, kRoof, z));
        return marker;
    }

    void Walk(glm::vec3 end, bool withListener = true) {
        walker->Walk(end, next, nullptr, withListener ? log : nullptr);
    }

    glm::vec3 Position() const { return player->transform().Position(); }

    engine::GameObject* player = nullptr;
    PlayerWalkHelper* walker = nullptr;
    BuildModel next;
    OutcomeLog* log = nullptr;
    const std::vector<std::string>& calls() const { return log->calls; }
};

// Both edges count as roof: ends at 10 and 14 land, 9.99 and 14.01 fall. At 0.2 s a unit the
// slowest landing is 14 units out and 1 back, 3.0 s, so 200 frames (3.33 s) finish each case.
TEST_F(PlayerWalkHelperTest, LadderEndDecidesLandingOrFall) {
    struct Case {
        float endZ;
        bool lands;
    };
    const Case cases[] = {{10.0f, true}, {14.0f, true}, {9.99f, false}, {14.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endZ);
        log->calls.clear();
        player->transform().SetPosition(glm::vec3(0, kRoof, 0));
        Walk(glm::vec3(0, kRoof, c.endZ));
        RunFrames(200);
        const std::vector<std::string> expected =
            c.lands ? std::vector<std::string>{"ladderInPosition", "buildComplete"}
                    : std::vector<std::string>{"dead"};
        EXPECT_EQ(calls(), expected);
        if (c.lands) {
            EXPECT_EQ(Position(), next.playerWaitPoint->transform().Position());
        } else {
            walker->Awake();  // a fresh character for the next case, as each stage brings
            // The fall handed the body to physics; made kinematic again, it is not pulled down
            // while the next case sets its start.
            player->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        }
    }
}

TEST_F(PlayerWalkHelperTest, LegsTakeTheirTimeAndCallbacksComeAtTheirEnds) {
    // 15 units along z: 3.0 s to the ladder end, then 2 units back to the wait point: 0.4 s.
    next.endPoint = Marker("EndPoint", 16.0f);
    Walk(glm::vec3(0, kRoof, 15.0f));
    EXPECT_FLOAT_EQ(walker->TimeToWalk(), 3.0f);
    RunFrames(90);  // 1.5 s: half way
    EXPECT_NEAR(Position().z, 7.5f, 0.02f);
    EXPECT_TRUE(calls().empty());
    // The first leg ends at frame 180; 90 + 91 = 181 leaves one frame for rounding in the summed
    // frame times.
    RunFrames(91);
    EXPECT_EQ(calls(), std::vector<std::string>{"ladderInPosition"});
    // The time is now that of the second leg, from 15 back to 13. It is worked out from positions,
    // hence the tolerance.
    EXPECT_NEAR(walker->TimeToWalk(), 0.4f, 1e-4f);
    // The second leg lasts 24 frames: 23 stop just short of its end, and the 2 after them pass it.
    RunFrames(23);
    EXPECT_EQ(calls().size(), 1u);
    RunFrames(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ladderInPosition", "buildComplete"}));
    EXPECT_FALSE(walker->IsWalking());
}

TEST_F(PlayerWalkHelperTest, FirstLegTimeCountsOnlyTheDistanceAlongTheRow) {
    // 12 units along z give 2.4 s; the 3 units of climb add nothing.
    Walk(glm::vec3(0, kRoof + 3.0f, 12.0f));
    EXPECT_FLOAT_EQ(walker->TimeToWalk(), 2.4f);
    RunFrames(72);  // half way: the height is followed too
    EXPECT_NEAR(Position().y, kRoof + 1.5f, 0.03f);
    // A new walk may start in mid-leg and is timed from where he stands: from z near 6, about 1.2
    // s, with the shift in x and the drop in height left out.
    Walk(glm::vec3(2.0f, kRoof - 1.0f, 12.0f));
    EXPECT_FLOAT_EQ(walker->TimeToWalk(), (12.0f - Position().z) * 0.2f);
}

TEST_F(PlayerWalkHelperTest, PauseHoldsTheCharacterWhereHeStands) {
    Walk(glm::vec3(0, kRoof, 12.0f));
    RunFrames(30);
    const glm::vec3 held = Position();
    Eng().time().SetTimeScale(0.0f);
    RunFrames(120);
    EXPECT_EQ(Position(), held);
    Eng().time().SetTimeScale(1.0f);
    // At 0.5 s he had covered about 2.5 units. What is left, 1.9 s to the ladder end and 0.2 s
    // back to 13, fits in 200 frames only if the pause lost no progress.
    RunFrames(200);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ladderInPosition", "buildComplete"}));
}

TEST_F(PlayerWalkHelperTest, AListenerDestroyedMidCrossingHearsNothingAndTheWalkGoesOn) {
    Walk(glm::vec3(0, kRoof, 12.0f));
    RunFrames(30);
    // From here `log` points at a destroyed component, so the checks below read the walker and the
    // position, not calls().
    SceneRef().DestroyImmediate(log->gameObject());
    RunFrames(200);
    EXPECT_EQ(Position(), next.playerWaitPoint->transform().Position());
    EXPECT_FALSE(walker->IsWalking());
}

TEST_F(PlayerWalkHelperTest, WithoutAListenerTheWalkStillLandsAndFalls) {
    Walk(glm::vec3(0, kRoof, 12.0f), false);
    RunFrames(200);
    EXPECT_EQ(Position(), next.playerWaitPoint->transform().Position());

    // He starts from the wait point at 13, where the first walk left him, and 20 lies beyond the
    // far edge at 14. The fall comes at frame 84 of the 90.
    Walk(glm::vec3(0, kRoof, 20.0f), false);  // 7 units: 1.4 s
    RunFrames(90);
    EXPECT_TRUE(walker->IsDeadAfterBuild());
    EXPECT_FALSE(player->GetComponent<engine::Rigidbody>()->IsKinematic());
}

TEST_F(PlayerWalkHelperTest, WalkIsScriptedAndTheFallHandsTheBodyToPhysics) {
    auto* body = player->GetComponent<engine::Rigidbody>();
    auto* collider = player->GetComponent<engine::BoxCollider>();
    auto* animator = player->GetComponent<engine::Animator>();
    // Collider, body and animator are first put in the state opposite to the one expected later,
    // so the checks pass only if the walk itself changes them.
    collider->SetEnabled(true);
    body->SetKinematic(false);
    animator->SetApplyRootMotion(true);
    Walk(glm::vec3(0, kRoof, 5.0f));
    // The verdict is known as soon as Walk returns, before a frame has run: 5 is short of the near
    // edge at 10.
    EXPECT_TRUE(walker->IsDeadBeforeBuild());
    EXPECT_FALSE(walker->IsDeadAfterBuild());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(collider->Enabled());
    // 5 units take 1.0 s, 60 frames, and one more lets the fall begin.
    RunFrames(61);
    EXPECT_EQ(calls(), std::vector<std::string>{"dead"});
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(animator->ApplyRootMotion());
    // Nothing more happens to the walk after the fall.
    RunFrames(60);
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_FALSE(walker->IsWalking());
}

// On the real stage: a ladder that ends in the gap, or past the far edge of the next roof,
// or only just short of or beyond it, drops the character, and Bullet brings his body down
// below that roof.
TEST_F(StageSceneFixture, FallenCharacterEndsBelowTheRoofHeMissed) {
    struct Case {
        const char* name;
        float endOffset;  // from the chosen marker
        bool fromEnd;
    };
    const Case cases[] = {{"in the gap", -3.0f, false},
                          {"just short", -0.01f, false},
                          {"just beyond", 0.01f, true},
                          {"well beyond", 1.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage is drawn anew for each case, and the references to its roofs are taken only
        // afterwards.
        stage->DrawStage();
        const BuildModel& first = stage->buildModels[0];
        const BuildModel& second = stage->buildModels[1];
        engine::GameObject* player =
            Eng().resources().Instantiate("Prefabs/Player/Player1", SceneRef());
        player->transform().SetPosition(first.playerWaitPoint->transform().Position());
        RunFrames(1);
        const engine::GameObject* marker =
            c.fromEnd ? second.endPoint.Get() : second.startPoint.Get();
        const glm::vec3 end = marker->transform().Position() + glm::vec3(0, 0, c.endOffset);
        auto* log = player->AddComponent<OutcomeLog>();
        // The hook holds `second` by reference, which is sound because the player, and the log on
        // him, are destroyed before the loop body ends.
        log->onDead = [&second] { second.deadCollider->SetActive(true); };
        player->GetComponent<PlayerWalkHelper>()->Walk(end, second, nullptr, log);
        // 8 s have to cover both the crossing and the drop that follows it.
        RunFrames(60 * 8);
        EXPECT_EQ(log->calls, std::vector<std::string>{"dead"});
        const glm::vec3 body = player->transform().Position();
        EXPECT_LT(body.y, end.y - 1.0f);
        SceneRef().DestroyImmediate(*player);
    }
}

}  // namespace
}  // namespace gametest
