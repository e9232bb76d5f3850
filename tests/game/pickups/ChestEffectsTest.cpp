// The chest of a building template: the pick-up effect with its coin animation, the hide
// effect with its fades, the fade's edge cases, and the shaker's recorded request.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/pickups/CoinGetAnimation.h"
#include "game/pickups/CoinGetHelper.h"
#include "game/pickups/CoinHidderHelper.h"
#include "game/pickups/FadeOutMaterialHelper.h"
#include "game/pickups/LensryShaker.h"
#include "support/EngineFixture.h"

namespace {

using engine::Material;

// Works on a chest inside a complete building template, so the helpers and materials under test
// are wired as the template has them. The chest is found by name, and one frame runs before any
// test starts an effect.
class ChestEffectsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::GameObject* build = Eng().resources().Instantiate("Prefabs/Build1", SceneRef());
        ASSERT_NE(build, nullptr);
        chest = build->Find("BuildChest");
        ASSERT_NE(chest, nullptr);
        RunFrames(1);
    }
    // Color and Fade use the result at once, so the name must belong to an object under the chest.
    // Inactive objects are found too, as the pick-up test needs.
    engine::GameObject* Part(const char* name) { return chest->Find(name); }
    glm::vec4 Color(const char* name) {
        return Part(name)->GetComponent<engine::MeshRenderer>()->GetMaterial().GetColor(
            Material::kBaseColor);
    }
    rooftops::FadeOutMaterialHelper& Fade(const char* name) {
        return *Part(name)->GetComponent<rooftops::FadeOutMaterialHelper>();
    }

    engine::GameObject* chest = nullptr;
};

TEST_F(ChestEffectsTest, HalfWayThroughAHideTheAlphaIsHalfAndTheColourUnchanged) {
    const glm::vec4 model = Color("Model");
    const glm::vec4 floor = Color("Floor");
    chest->GetComponent<rooftops::CoinHidderHelper>()->StartAnimation();
    EXPECT_FALSE(Part("Effect")->ActiveSelf()) << "the glow goes at once";
    // Half a second into a one-second fade: the alpha is 1 - 0.5 = 0.5. The 31 frames further down
    // bring the total to 1.02 s, past the end.
    RunFrames(30);
    for (const auto& [name, before] : {std::pair{"Model", model}, std::pair{"Floor", floor}}) {
        const glm::vec4 now = Color(name);
        EXPECT_NEAR(now.a, 0.5f, 1e-3f) << name;
        EXPECT_EQ(glm::vec3(now), glm::vec3(before)) << name;
        EXPECT_TRUE(Part(name)->ActiveSelf()) << name;
    }
    RunFrames(31);
    EXPECT_FALSE(Part("Model")->ActiveSelf());
    EXPECT_FALSE(Part("Floor")->ActiveSelf());
}

TEST_F(ChestEffectsTest, TheFrameThatPassesTheLengthSwitchesTheObjectOff) {
    // The length falls between two frames on purpose: after six frames the alpha is 1 - 0.1 /
    // 0.11, about 0.09, and the seventh goes past the end.
    Fade("Model").FadeOut(0.11f);
    RunFrames(6);  // 0.1 s
    EXPECT_TRUE(Part("Model")->ActiveSelf());
    EXPECT_GT(Color("Model").a, 0.0f);
    RunFrames(1);  // 0.117 s
    EXPECT_FALSE(Part("Model")->ActiveSelf());
    // The last step may overshoot, as 1 - 0.1167 / 0.11 is about -0.06, so anything at or below
    // zero is accepted.
    EXPECT_LE(Color("Model").a, 0.0f);
    EXPECT_FALSE(Fade("Model").IsFading());
    EXPECT_EQ(Color("Floor").a, 1.0f) << "only the faded renderer's material changes";
}

TEST_F(ChestEffectsTest, APauseHoldsTheFadeAndFadingAgainStartsOver) {
    Fade("Model").FadeOut(1.0f);
    RunFrames(30);
    const float held = Color("Model").a;
    Eng().time().SetTimeScale(0.0f);
    RunFrames(120);
    EXPECT_EQ(Color("Model").a, held);
    Eng().time().SetTimeScale(1.0f);

    Fade("Model").FadeOut(2.0f);
    RunFrames(1);
    // One frame of a two-second fade leaves about 0.992. A fade that went on from the held alpha
    // of about one half would be far below that.
    EXPECT_NEAR(Color("Model").a, 1.0f - (1.0f / 60.0f) / 2.0f, 1e-4f);
    // 101 frames are 1.68 s, so an end time left over from the first fade would have switched the
    // object off by now.
    RunFrames(100);  // past the first length, within the second
    EXPECT_TRUE(Part("Model")->ActiveSelf());
}

TEST_F(ChestEffectsTest, PickUpSwapsTheCoinForItsAnimationWhichPlaysEachTimeItComesOn) {
    engine::GameObject* animation = Part("CoinGetAnimation");
    ASSERT_FALSE(animation->ActiveSelf());
    chest->GetComponent<rooftops::CoinGetHelper>()->StartAnimation();
    EXPECT_FALSE(Part("Effect")->ActiveSelf());
    EXPECT_FALSE(Part("Model")->ActiveSelf());
    EXPECT_TRUE(Part("Floor")->ActiveSelf()) << "the floor is left as it was";
    ASSERT_TRUE(animation->ActiveSelf());

    engine::GameObject* coin = animation->GetChild(0);
    // The rest pose is read before any frame runs, while the animation has not yet moved the coin.
    const glm::vec3 restPosition = coin->transform().LocalPosition();
    const glm::vec3 restScale = coin->transform().LocalScale();
    RunFrames(24);  // 0.4 s: rising, turning, shrinking
    EXPECT_GT(coin->transform().LocalPosition().y, restPosition.y);
    EXPECT_LT(coin->transform().LocalScale().x, restScale.x);
    RunFrames(30);
    // Only the coin goes off; the animation object stays active, which is why it has to be
    // switched off and on below to play again.
    EXPECT_FALSE(coin->ActiveSelf()) << "gone, the animation idles";
    EXPECT_FALSE(animation->GetComponent<rooftops::CoinGetAnimation>()->Playing());

    animation->SetActive(false);
    animation->SetActive(true);
    // No frame runs after the switch, so coming on must itself show the coin and restore its exact
    // rest pose. Otherwise a second play would start from the raised, shrunken coin.
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(coin->transform().LocalPosition(), restPosition);
    EXPECT_EQ(coin->transform().LocalScale(), restScale);
}

// Needs no engine, since the shaker only stores numbers. Before any request it holds defaults of
// 0.3, 0.5 and 10 for duration, amplitude and frequency, and Shake takes its arguments in that
// same order.
TEST(LensryShakerTest, ShakeRecordsTheRequestAndMovesNothing) {
    rooftops::LensryShaker shaker;
    EXPECT_FALSE(shaker.Started());
    EXPECT_FLOAT_EQ(shaker.ShakeDuration(), 0.3f);
    EXPECT_FLOAT_EQ(shaker.ShakeAmplitude(), 0.5f);
    EXPECT_FLOAT_EQ(shaker.ShakeFrequency(), 10.0f);
    shaker.Shake(1.0f, 2.0f, 5.0f);
    EXPECT_TRUE(shaker.Started());
    EXPECT_FLOAT_EQ(shaker.ShakeDuration(), 1.0f);
    EXPECT_FLOAT_EQ(shaker.ShakeAmplitude(), 2.0f);
    EXPECT_FLOAT_EQ(shaker.ShakeFrequency(), 5.0f);
    // The elapsed time is set to the full duration of the request, not to zero.
    EXPECT_FLOAT_EQ(shaker.ShakeElapsedTime(), 1.0f);
}

}  // namespace
