// The animator: which state the clips' rules select, played states, and posing the rig from
// the clips' poses.

#include <gtest/gtest.h>

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "support/EngineFixture.h"

namespace {

using engine::Animator;
using engine::GameObject;

// A two-part figure: "Arm" swings while "isMoving", "Leg" kicks in a played "Kick" (also
// "Stomp"), and "isDown" lays both flat and cuts a played state short.
class TestClips final : public engine::AnimatorClips {
public:
    enum State { kRest, kMove, kKick, kDown };
    std::span<const std::string_view> Parts() const override { return kParts; }
    std::span<const engine::AnimatorState> States() const override { return kStates; }
    std::span<const engine::AnimatorRule> Rules() const override { return kRules; }
    void Pose(int state, float time, std::span<engine::PartPose> pose) const override {
        if (state == kMove)
            pose[0].angles.x = 30.0f * std::sin(6.2831853f * time);
        if (state == kKick)
            pose[1].angles.x = -80.0f;
        if (state == kDown) {
            pose[0].angles.z = 90.0f;
            pose[1].offset.y = -0.5f;
        }
    }

private:
    static constexpr std::array<std::string_view, 2> kParts{"Arm", "Leg"};
    static constexpr std::array<engine::AnimatorState, 4> kStates{
        {{"Rest", 2.0f, {}}, {"Move", 1.0f, {}}, {"Kick", 0.5f, "Stomp"}, {"Down", 1.0f, {}}}};
    static constexpr std::array<engine::AnimatorRule, 2> kRules{
        {{"isDown", kDown, true}, {"isMoving", kMove, false}}};
};

class AnimatorTest : public testsupport::EngineFixture {
protected:
    // A figure with its parts under a "Model" child, the leg at a rest height.
    Animator* MakeFigure() {
        GameObject* root = SceneRef().CreateObject("Figure");
        GameObject* model = SceneRef().CreateObject("Model", &root->transform());
        SceneRef().CreateObject("Arm", &model->transform());
        SceneRef()
            .CreateObject("Leg", &model->transform())
            ->transform()
            .SetLocalPosition({0.0f, 0.9f, 0.0f});
        root->AddComponent<TestClips>();
        return root->AddComponent<Animator>();
    }

    static float AngleFromRest(const Animator& animator, std::string_view part) {
        const glm::quat rotation = animator.RigPart(part)->transform().LocalRotation();
        return glm::degrees(glm::angle(rotation));
    }
};

TEST_F(AnimatorTest, TheFirstRuleWhoseParameterIsTrueChoosesTheState) {
    struct Case {
        std::vector<std::string> on;
        std::string state;
    };
    const std::vector<Case> cases = {
        {{}, "Rest"},
        {{"isMoving"}, "Move"},
        {{"isDown"}, "Down"},
        {{"isDown", "isMoving"}, "Down"},
        {{"unrelated"}, "Rest"},
    };
    Animator* animator = MakeFigure();
    for (const Case& test : cases) {
        for (const char* name : {"isDown", "isMoving", "unrelated"})
            animator->SetBool(name, false);
        for (const std::string& name : test.on)
            animator->SetBool(name, true);
        EXPECT_EQ(animator->CurrentState(), test.state) << test.on.size() << " on";
    }
    EXPECT_FALSE(animator->GetBool("neverSet"));
    EXPECT_NE(animator->RigPart("Leg"), nullptr);
    EXPECT_EQ(animator->RigPart("Tail"), nullptr);
}

// A slot sets the same parameter its name does, and only its own animator's.
TEST_F(AnimatorTest, AParameterSlotSetsWhatItsNameSets) {
    Animator* animator = MakeFigure();
    const int moving = animator->ParameterSlot("isMoving");
    const int fresh = animator->ParameterSlot("isFresh");
    EXPECT_NE(moving, fresh);
    EXPECT_EQ(animator->ParameterSlot("isMoving"), moving);
    EXPECT_FALSE(animator->GetBool("isFresh")) << "a slot made for a new name reads false";

    animator->SetBool(moving, true);
    EXPECT_TRUE(animator->GetBool("isMoving"));
    EXPECT_EQ(animator->CurrentState(), "Move");
    animator->SetBool(moving, false);
    EXPECT_EQ(animator->CurrentState(), "Rest");
    for (int stray : {-1, 99}) {
        animator->SetBool(stray, true);
        EXPECT_EQ(animator->CurrentState(), "Rest") << "slot " << stray;
    }
}

TEST_F(AnimatorTest, APlayedStateRunsItsLengthThenTheRulesTakeOver) {
    Animator* animator = MakeFigure();
    ASSERT_TRUE(animator->Play("Stomp"));  // by its other name
    EXPECT_EQ(animator->CurrentState(), "Kick");
    animator->SetBool("isMoving", true);  // set during the kick: waits for it to end
    EXPECT_EQ(animator->CurrentState(), "Kick");
    animator->Advance(0.3f);
    EXPECT_EQ(animator->CurrentState(), "Kick");
    EXPECT_GT(AngleFromRest(*animator, "Leg"), 20.0f);
    animator->Advance(0.3f);
    EXPECT_EQ(animator->CurrentState(), "Move");
    EXPECT_LT(animator->StateTime(), 0.3f) << "the state after a play starts afresh";

    // A rule that overrides play cuts it short.
    animator->Play("Kick");
    animator->SetBool("isDown", true);
    EXPECT_EQ(animator->CurrentState(), "Down");
    animator->Advance(1.0f);
    EXPECT_EQ(animator->CurrentState(), "Down");
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
    Animator* animator = MakeFigure();
    animator->SetBool("isMoving", true);
    EXPECT_FALSE(animator->Play("Backflip"));
    EXPECT_EQ(animator->CurrentState(), "Move");
    EXPECT_TRUE(log_.Contains("[warning] Animator on \"Figure\": no state \"Backflip\""));
}

TEST_F(AnimatorTest, WithoutClipsTheParametersWorkAndNothingPoses) {
    GameObject* root = SceneRef().CreateObject("Bare");
    GameObject* arm = SceneRef().CreateObject("Arm", &root->transform());
    Animator* animator = root->AddComponent<Animator>();
    animator->SetBool("isMoving", true);
    EXPECT_TRUE(animator->GetBool("isMoving"));
    EXPECT_EQ(animator->CurrentState(), "");
    EXPECT_FALSE(animator->Play("Kick"));
    RunFrames(5);
    EXPECT_EQ(arm->transform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(AnimatorTest, PartsEaseIntoThePoseAsOffsetsFromRestAndAPauseHoldsThem) {
    Animator* animator = MakeFigure();
    GameObject* arm = animator->RigPart("Arm");
    GameObject* leg = animator->RigPart("Leg");
    animator->SetBool("isDown", true);
    animator->Advance(1.0f / 60.0f);
    const float firstStep = AngleFromRest(*animator, "Arm");
    EXPECT_GT(firstStep, 1.0f);
    EXPECT_LT(firstStep, 45.0f) << "eased in, not snapped";
    RunFrames(60);
    EXPECT_NEAR(AngleFromRest(*animator, "Arm"), 90.0f, 0.5f);
    EXPECT_NEAR(leg->transform().LocalPosition().y, 0.4f, 1e-3f);

    animator->SetBool("isDown", false);
    animator->SetBool("isMoving", true);
    RunFrames(10);
    const glm::quat held = arm->transform().LocalRotation();
    Eng().time().SetTimeScale(0.0f);
    RunFrames(10);
    EXPECT_EQ(arm->transform().LocalRotation(), held);
    Eng().time().SetTimeScale(1.0f);
    animator->SetBool("isMoving", false);
    RunFrames(90);
    // Back at rest, and never drifted off the rest position.
    EXPECT_LT(AngleFromRest(*animator, "Arm"), 0.5f);
    EXPECT_NEAR(leg->transform().LocalPosition().y, 0.9f, 1e-3f);
}

TEST_F(AnimatorTest, PartsLongStillInAPoseMoveAgainWhenThePoseChanges) {
    Animator* animator = MakeFigure();
    GameObject* arm = animator->RigPart("Arm");
    GameObject* leg = animator->RigPart("Leg");
    animator->SetBool("isDown", true);
    RunFrames(600);  // long enough for the easing to stop moving either part at all
    const glm::quat armDown = arm->transform().LocalRotation();
    const glm::vec3 legDown = leg->transform().LocalPosition();
    RunFrames(1);
    ASSERT_EQ(arm->transform().LocalRotation(), armDown);
    ASSERT_EQ(leg->transform().LocalPosition(), legDown);

    // Leaving the pose changes both parts' targets: each moves on the very next frame.
    animator->SetBool("isDown", false);
    animator->SetBool("isMoving", true);
    RunFrames(1);
    EXPECT_NE(arm->transform().LocalRotation(), armDown);
    EXPECT_NE(leg->transform().LocalPosition(), legDown) << "its offset eases back to rest";
    RunFrames(120);
    EXPECT_NEAR(leg->transform().LocalPosition().y, 0.9f, 1e-3f);

    // A still part moves again as soon as a played state poses it.
    RunFrames(600);
    const glm::quat legRest = leg->transform().LocalRotation();
    ASSERT_TRUE(animator->Play("Kick"));
    RunFrames(1);
    EXPECT_NE(leg->transform().LocalRotation(), legRest);
}

// A part's turn is worked out when the part is read: a figure read on every frame and one read
// only at the end hold the same bits, also when the animator is gone before the read.
TEST_F(AnimatorTest, PartsReadLateHoldWhatPartsReadEveryFrameHold) {
    Animator* watched = MakeFigure();
    Animator* unwatched = MakeFigure();
    GameObject* unwatchedArm = unwatched->RigPart("Arm");
    GameObject* unwatchedLeg = unwatched->RigPart("Leg");
    auto pose = [](Animator& animator, bool moving, bool down) {
        animator.SetBool("isMoving", moving);
        animator.SetBool("isDown", down);
    };
    for (int frame = 0; frame < 90; ++frame) {
        for (Animator* animator : {watched, unwatched}) {
            pose(*animator, frame < 40, frame >= 60);
            if (frame == 45)
                animator->Play("Kick");
            animator->Advance(1.0f / 60.0f);
        }
        // Read in every frame: the world matrix of each part of one figure.
        watched->RigPart("Arm")->transform().LocalToWorld();
        watched->RigPart("Leg")->transform().LocalToWorld();
    }
    GameObject* watchedArm = watched->RigPart("Arm");
    GameObject* watchedLeg = watched->RigPart("Leg");
    SceneRef().DestroyImmediate(*unwatched);
    EXPECT_EQ(unwatchedArm->transform().LocalRotation(), watchedArm->transform().LocalRotation());
    EXPECT_EQ(unwatchedLeg->transform().LocalToWorld(), watchedLeg->transform().LocalToWorld());
    EXPECT_EQ(unwatchedLeg->transform().LocalPosition(), watchedLeg->transform().LocalPosition());
}

}  // namespace
