// The characters' states and poses, played by the engine's animator: which parameter chooses
// which state, the kick, and the poses a player sees.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "game/character/CharacterClips.h"
#include "support/EngineFixture.h"

namespace {

using engine::Animator;
using engine::GameObject;

// A small jointed character is built, its animator parameters are set, and the chosen state or the
// resulting joint rotations are checked. Parameters are plain bools that may be on together, and
// the animator picks one state by priority. Some tests step the animator directly with Advance,
// others run whole engine frames so that the pose is applied as in play.
class CharacterClipsTest : public testsupport::EngineFixture {
protected:
    // A character with the full rig under a "Model" child, limbs as joints.
    Animator* MakeCharacter() {
        GameObject* root = SceneRef().CreateObject("Person");
        GameObject* model = SceneRef().CreateObject("Model", &root->transform());
        for (const char* part : {"Head", "Body", "ArmL", "ArmR", "LegL", "LegR"})
            SceneRef().CreateObject(part, &model->transform());
        model->Find("Head")->transform().SetLocalPosition({0.0f, 1.7f, 0.0f});
        // Added after the parts exist: awake runs inside AddComponent, so a component that looks
        // up its joints there finds the full rig.
        root->AddComponent<rooftops::CharacterClips>();
        return root->AddComponent<Animator>();
    }

    // Gives the size of the turn about whatever axis, without its direction, so the walking test
    // compares Euler angles instead. The part must exist, as the result of RigPart is used
    // unchecked.
    static float AngleFromRest(const Animator& animator, std::string_view part) {
        const glm::quat rotation = animator.RigPart(part)->transform().LocalRotation();
        return glm::degrees(glm::angle(rotation));
    }
};

TEST_F(CharacterClipsTest, ParametersSelectTheStateInPriorityOrder) {
    struct Case {
        std::vector<std::string> on;
        std::string state;
    };
    // Rows with several parameters on pin the order: Fall beats Victory, then Run, Walk, Waving
    // and Texting, with Idle when nothing is on.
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
        // One animator serves all the cases and its bools persist, so each case starts by
        // switching everything off.
        for (const char* name : all)
            animator->SetBool(name, false);
        for (const std::string& name : test.on)
            animator->SetBool(name, true);
        EXPECT_EQ(animator->CurrentState(), test.state) << test.on.size() << " on";
    }
}

TEST_F(CharacterClipsTest, AKickSwingsTheLeftLegOnceThenTheParametersTakeOver) {
    Animator* animator = MakeCharacter();
    ASSERT_TRUE(animator->Play("Kick_LeftFoot"));
    // Running doesn't cut the kick short: it still plays at 0.5 s, and Run takes over by 1.0 s.
    animator->SetBool("isRunning", true);
    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Kick_LeftFoot");
    EXPECT_GT(AngleFromRest(*animator, "LegL"), 20.0f);
    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Run");

    ASSERT_TRUE(animator->Play("Kick"));
    // "Kick" is accepted as another name for the same state, which reports its full name.
    EXPECT_EQ(animator->CurrentState(), "Kick_LeftFoot");
    animator->SetBool("isDead", true);
    // Death does interrupt a kick, at once and without an Advance, unlike running above.
    EXPECT_EQ(animator->CurrentState(), "Fall");
}

TEST_F(CharacterClipsTest, WalkingSwingsTheLegsInOppositeDirections) {
    Animator* animator = MakeCharacter();
    animator->SetBool("isWalking", true);
    RunFrames(10);
    const float left = animator->RigPart("LegL")->transform().LocalEulerAngles().x;
    const float right = animator->RigPart("LegR")->transform().LocalEulerAngles().x;
    // Reported in [0, 360): one leg forward (above 180), the other back (below 180).
    EXPECT_TRUE((left < 180.0f) != (right < 180.0f)) << left << " " << right;
    EXPECT_GT(AngleFromRest(*animator, "LegL"), 5.0f);
}

TEST_F(CharacterClipsTest, TextingLooksDownAndIdleStandsNearRest) {
    Animator* animator = MakeCharacter();
    GameObject* head = animator->RigPart("Head");
    ASSERT_NE(head, nullptr);
    animator->SetBool("isTexting", true);
    RunFrames(30);
    EXPECT_GT(AngleFromRest(*animator, "Head"), 15.0f);  // looking down at the phone
    animator->SetBool("isTexting", false);
    RunFrames(60);
    // Idle may move the head a little, so the check allows 3 degrees; the 60 frames give the
    // texting pose time to fade.
    EXPECT_LT(AngleFromRest(*animator, "Head"), 3.0f);
    // The head still sits at the height set in MakeCharacter: the poses turned it without shifting
    // it.
    EXPECT_NEAR(head->transform().LocalPosition().y, 1.7f, 1e-4f);
}

}  // namespace
