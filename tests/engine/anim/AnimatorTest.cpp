// The animator: which state the parameters select, one-shot states, and the coded rig poses.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "support/EngineFixture.h"

namespace {

using engine::Animator;
using engine::GameObject;

class AnimatorTest : public testsupport::EngineFixture {
protected:
    // A character with the full rig under a "Model" child, limbs as joints.
    Animator* MakeCharacter() {
        GameObject* root = SceneRef().CreateObject("Person");
        GameObject* model = SceneRef().CreateObject("Model", &root->transform());
        for (std::string_view part : Animator::kRigParts) {
            SceneRef().CreateObject(std::string(part), &model->transform());
        }
        model->Find("Head")->transform().SetLocalPosition({0.0f, 1.7f, 0.0f});
        return root->AddComponent<Animator>();
    }

    static float AngleFromRest(const Animator& animator, std::string_view part) {
        const glm::quat rotation = animator.RigPart(part)->transform().LocalRotation();
        return glm::degrees(glm::angle(rotation));
    }
};

TEST_F(AnimatorTest, ParametersSelectTheStateInPriorityOrder) {
    struct Case {
        std::vector<std::string> on;
        std::string state;
    };
    const std::vector<Case> cases = {
        {{}, "Idle"},
        {{"isTexting"}, "Texting"},
        {{"isWaving"}, "Waving"},
        {{"isWaving", "isTexting"}, "Waving"},
        {{"isWalking"}, "Walk"},
        {{"isWalking", "isWaving"}, "Walk"},
        {{"isRunning"}, "Run"},
        {{"isRunning", "isWalking"}, "Run"},
        {{"isVictory", "isRunning"}, "Victory"},
        {{"isDead"}, "Fall"},
        {{"isDead", "isVictory", "isRunning"}, "Fall"},
    };
    const char* all[] = {"isDead", "isVictory", "isRunning", "isWalking", "isWaving", "isTexting"};
    Animator* animator = MakeCharacter();
    for (const Case& test : cases) {
        for (const char* name : all)
            animator->SetBool(name, false);
        for (const std::string& name : test.on)
            animator->SetBool(name, true);
        EXPECT_EQ(animator->CurrentState(), test.state) << test.on.size() << " on";
    }
    EXPECT_FALSE(animator->GetBool("neverSet"));
}

// A slot sets the same parameter its name does, and only its own animator's.
TEST_F(AnimatorTest, AParameterSlotSetsWhatItsNameSets) {
    Animator* animator = MakeCharacter();
    animator->SetBool("isTexting", true);
    const int texting = animator->ParameterSlot("isTexting");
    const int running = animator->ParameterSlot("isRunning");
    EXPECT_NE(texting, running);
    EXPECT_EQ(animator->ParameterSlot("isTexting"), texting);
    EXPECT_FALSE(animator->GetBool("isRunning")) << "a slot made for a new name reads false";
    EXPECT_EQ(animator->CurrentState(), "Texting");

    animator->SetBool(running, true);
    EXPECT_TRUE(animator->GetBool("isRunning"));
    EXPECT_EQ(animator->CurrentState(), "Run");
    animator->SetBool(running, false);
    animator->SetBool(texting, false);
    EXPECT_EQ(animator->CurrentState(), "Idle");

    for (int stray : {-1, 99}) {
        animator->SetBool(stray, true);
        EXPECT_EQ(animator->CurrentState(), "Idle") << "slot " << stray;
    }
}

TEST_F(AnimatorTest, APlayedKickRunsOnceThenTheParametersTakeOver) {
    Animator* animator = MakeCharacter();
    ASSERT_TRUE(animator->Play("Kick_LeftFoot"));
    EXPECT_EQ(animator->CurrentState(), "Kick_LeftFoot");
    animator->SetBool("isRunning", true);  // set during the kick: waits for it to end
    EXPECT_EQ(animator->CurrentState(), "Kick_LeftFoot");
    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Kick_LeftFoot");
    EXPECT_GT(AngleFromRest(*animator, "LegL"), 20.0f);  // the left leg swings
    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Run");

    // Death cuts a played state short.
    animator->Play("Kick_LeftFoot");
    animator->SetBool("isDead", true);
    EXPECT_EQ(animator->CurrentState(), "Fall");
    animator->Advance(1.0f);
    EXPECT_EQ(animator->CurrentState(), "Fall");
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
    Animator* animator = MakeCharacter();
    animator->SetBool("isWaving", true);
    EXPECT_FALSE(animator->Play("Backflip"));
    EXPECT_EQ(animator->CurrentState(), "Waving");
    EXPECT_TRUE(log_.Contains("[warning] Animator on \"Person\": no state \"Backflip\""));
}

TEST_F(AnimatorTest, WalkingSwingsTheLegsInOppositeDirectionsAndAPauseHoldsThePose) {
    Animator* animator = MakeCharacter();
    animator->SetBool("isWalking", true);
    RunFrames(10);
    GameObject* legL = animator->RigPart("LegL");
    GameObject* legR = animator->RigPart("LegR");
    const float left = legL->transform().LocalEulerAngles().x;
    const float right = legR->transform().LocalEulerAngles().x;
    // Reported in [0, 360): one leg forward (above 180), the other back (below 180).
    EXPECT_TRUE((left < 180.0f) != (right < 180.0f)) << left << " " << right;
    EXPECT_GT(AngleFromRest(*animator, "LegL"), 5.0f);

    const glm::quat held = legL->transform().LocalRotation();
    Eng().time().SetTimeScale(0.0f);
    RunFrames(10);
    EXPECT_EQ(legL->transform().LocalRotation(), held);
}

TEST_F(AnimatorTest, TheRigIsPosedAsOffsetsFromItsRestPlacement) {
    Animator* animator = MakeCharacter();
    GameObject* head = animator->RigPart("Head");
    ASSERT_NE(head, nullptr);
    animator->SetBool("isTexting", true);
    RunFrames(30);
    EXPECT_GT(AngleFromRest(*animator, "Head"), 15.0f);  // looking down at the phone
    animator->SetBool("isTexting", false);
    RunFrames(60);
    // Idle is close to the rest pose, and never drifts off the rest position.
    EXPECT_LT(AngleFromRest(*animator, "Head"), 3.0f);
    EXPECT_NEAR(head->transform().LocalPosition().y, 1.7f, 1e-4f);
}

}  // namespace
