// Out-back easing and scale tweens that run in real time, with delays and single axes.

#include <gtest/gtest.h>

#include "engine/gui/Tweens.h"
#include "engine/scene/Scene.h"
#include "tests/engine/gui/GuiTestScene.h"

namespace {

using engine::gui::Ease;
using engine::gui::Evaluate;

// Checks the out-back curve by value, then the scale tweens that use it on a real object in a
// scene. Time is driven in two ways: RunFrames goes through the engine's frames, while Advance
// hands the tween system its seconds directly, which makes delays and durations exact. Either way
// ScaleTo starts the tween and the result is read back from the object's transform.
TEST(EasingTest, OutBackOvershootsThenSettlesAtOne) {
    struct Case {
        float t;
        float value;
    };
    // Penner's out-back with s = 1.70158.
    const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.81741f}, {0.5f, 1.08770f}, {0.75f, 1.06406f},
                          {1.0f, 1.0f}, {-1.0f, 0.0f},     {2.0f, 1.0f}};
    // With u = t - 1 the curve is 1 + 2.70158 u^3 + 1.70158 u^2; at t = 0.5 that is 1 - 0.3377 +
    // 0.4254 = 1.0877. Times outside 0 to 1 are clamped, so -1 gives 0 and 2 gives 1.
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(Ease::OutBack, c.t), c.value, 1e-4f) << c.t;
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
}

class TweenSystemTest : public guitest::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        target = SceneRef().CreateObject("Panel");
        tweens = engine::gui::Tweens();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(tweens, nullptr);
    }
    glm::vec3 Scale() const { return target->transform().LocalScale(); }

    engine::GameObject* target = nullptr;
    engine::gui::TweenSystem* tweens = nullptr;
};

TEST_F(TweenSystemTest, RunsInRealTimeWhileTheGameIsFrozen) {
    // Scaled time now stands still, so only real time can move the tween. Half-way the scale is
    // 0.5 + 0.5 * 1.0877 = 1.044, above the target of 1.
    Eng().time().SetTimeScale(0.0f);
    target->transform().SetLocalScale(glm::vec3(0.5f));
    tweens->ScaleTo(*target, glm::vec3(1.0f), 0.3f);
    RunFrames(9);  // 0.15 s
    EXPECT_GT(Scale().x, 1.0f) << "overshoots half-way";
    RunFrames(9);  // 0.3 s
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
    EXPECT_FALSE(tweens->IsTweening(*target));
}

TEST_F(TweenSystemTest, HoldsTheStartingScaleThroughTheDelayAndMovesOnlyItsAxis) {
    target->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
    tweens->ScaleTo(*target, glm::vec3(1.0f), 0.3f, 0.5f, Ease::OutBack,
                    glm::bvec3(true, false, false));
    target->transform().SetLocalScale({0.0f, 0.7f, 1.0f});  // other axes are not ours
    tweens->Advance(0.49f);
    EXPECT_EQ(Scale(), glm::vec3(0.0f, 0.7f, 1.0f));
    // The first 0.01 s finishes the 0.5 s delay and the other 0.15 s must carry over into the
    // tween, half of its 0.3 s. As x runs from 0 to 1, its scale equals the eased value.
    tweens->Advance(0.01f + 0.15f);
    EXPECT_NEAR(Scale().x, Evaluate(Ease::OutBack, 0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(Scale().y, 0.7f);
    tweens->Advance(1.0f);
    EXPECT_EQ(Scale(), glm::vec3(1.0f, 0.7f, 1.0f));
}

TEST_F(TweenSystemTest, ANewTweenReplacesTheRunningOne) {
    target->transform().SetLocalScale(glm::vec3(0.5f));
    tweens->ScaleTo(*target, glm::vec3(1.0f), 0.3f);
    tweens->Advance(0.2f);
    target->transform().SetLocalScale(glm::vec3(0.5f));
    tweens->ScaleTo(*target, glm::vec3(1.0f), 0.3f, 0.2f);
    tweens->Advance(0.15f);  // the first would have ended here, the second is still waiting
    EXPECT_EQ(Scale(), glm::vec3(0.5f));
    EXPECT_EQ(tweens->Count(), 1u);
}

TEST_F(TweenSystemTest, ATweenOfAnObjectThatIsGoneIsDropped) {
    tweens->ScaleTo(*target, glm::vec3(2.0f), 1.0f);
    SceneRef().DestroyImmediate(*target);
    tweens->Advance(0.1f);
    EXPECT_EQ(tweens->Count(), 0u);
}

}  // namespace
