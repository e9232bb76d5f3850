/*
 * Steps the slow motion effect by hand and watches the engine's time scale and fixed time step,
 * which the effect changes together. Play starts the easing and SlowMotionUpdate advances it by
 * one step per call. Pause overrides the easing until PauseCancel. Time is shared engine state, so
 * the tests read results from there as well as from the effect's own flags.
 */
#include "core/EffectSlowMotion.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

constexpr float kStep = 0.01666f;

class EffectSlowMotionTest : public testsupport::EngineFixture {
protected:
    engine::Time& GameTime() { return Eng().time(); }
    void ExpectNormalTime() {
        EXPECT_EQ(GameTime().TimeScale(), 1.0f);
        EXPECT_FLOAT_EQ(GameTime().FixedDeltaTime(), kStep);
    }
    tavi::EffectSlowMotion effect;
};

TEST_F(EffectSlowMotionTest, SlowMotionEasesDownInTenthsThenBackUpOverAboutTwoPointSevenSeconds) {
    effect.Play();
    float expected = 1.0f;
    for (int update = 1; update <= 9; ++update) {
        effect.SlowMotionUpdate();
        expected -= 0.1f;  // single precision, as the effect steps
        // Exact equality works because expected is built by the same repeated subtraction; 1.0f -
        // update * 0.1f could differ in the last bits.
        EXPECT_EQ(GameTime().TimeScale(), expected) << update;
        EXPECT_FLOAT_EQ(GameTime().FixedDeltaTime(), expected * kStep);
    }
    EXPECT_NEAR(GameTime().TimeScale(), 0.0999999f, 1e-6f);
    // Processing covers just the way down, while Enabled stays true until the scale is back at 1.
    EXPECT_FALSE(effect.SlowMotionProcessing());
    EXPECT_TRUE(effect.SlowMotionEnabled());

    effect.SlowMotionUpdate();
    EXPECT_NEAR(GameTime().TimeScale(), 0.1f + kStep / 3.0f, 1e-5f);
    EXPECT_TRUE(effect.SlowMotionEnabled());

    // Starts at 1 because the update above was already the first rising one.
    int risingUpdates = 1;
    // The limit of 1000 keeps a scale that stops rising from hanging the test.
    while (effect.SlowMotionEnabled() && risingUpdates < 1000) {
        EXPECT_LT(GameTime().TimeScale(), 1.0f);
        effect.SlowMotionUpdate();
        ++risingUpdates;
    }
    // A rise of 0.9 in steps of kStep / 3, about 0.00555, takes some 162 updates, and 162 *
    // 0.01666 is about 2.7 seconds.
    EXPECT_NEAR(static_cast<float>(risingUpdates) * kStep, 2.7f, 2.0f * kStep);
    ExpectNormalTime();
    EXPECT_FALSE(effect.SlowMotionProcessing());
}

TEST_F(EffectSlowMotionTest, PauseFreezesTimeUntilCancelled) {
    effect.Play();
    effect.SlowMotionUpdate();
    effect.Pause();
    EXPECT_EQ(GameTime().TimeScale(), 0.0f);
    EXPECT_EQ(GameTime().FixedDeltaTime(), 0.0f);

    // None of these three calls may lift the pause, not even Stop, which otherwise restores normal
    // time.
    effect.SlowMotionUpdate();
    effect.Play();
    effect.Stop();
    EXPECT_EQ(GameTime().TimeScale(), 0.0f);
    EXPECT_EQ(GameTime().FixedDeltaTime(), 0.0f);
    EXPECT_TRUE(effect.Paused());

    // Cancelling goes to full speed, not back to the 0.9 reached before the pause, and ends the
    // slow motion too.
    effect.PauseCancel();
    ExpectNormalTime();
    EXPECT_FALSE(effect.Paused());
    EXPECT_FALSE(effect.SlowMotionEnabled());
    effect.SlowMotionUpdate();  // the slow motion is over
    ExpectNormalTime();
}

TEST_F(EffectSlowMotionTest, StopDuringEasingDownRestoresNormalTime) {
    effect.Play();
    effect.SlowMotionUpdate();
    effect.SlowMotionUpdate();
    effect.Stop();
    ExpectNormalTime();
    EXPECT_FALSE(effect.SlowMotionEnabled());
}

TEST_F(EffectSlowMotionTest, ResumeStepsByATenthWithinZeroAndOne) {
    struct Case {
        float from;
        bool isPause;
        float to;
    };
    for (const Case& c : {Case{0.05f, true, 0.0f}, Case{0.5f, true, 0.4f}, Case{0.95f, false, 1.0f},
                          Case{0.3f, false, 0.4f}}) {
        // Set directly, without Play: Resume steps from the current scale, down for true and up
        // for false. From 0.05 a step down would give -0.05 and is held at 0.
        GameTime().SetTimeScale(c.from);
        effect.Resume(c.isPause);
        EXPECT_FLOAT_EQ(GameTime().TimeScale(), c.to) << c.from;
        EXPECT_FLOAT_EQ(GameTime().FixedDeltaTime(), c.to * kStep) << c.from;
    }
    // At the ends nothing changes, not even the fixed step.
    for (const Case& c : {Case{0.0f, true, 0.0f}, Case{1.0f, false, 1.0f}}) {
        GameTime().SetTimeScale(c.from);
        // A marker value: it would be overwritten if Resume wrote the step at either end.
        GameTime().SetFixedDeltaTime(0.5f);
        effect.Resume(c.isPause);
        EXPECT_EQ(GameTime().TimeScale(), c.to);
        EXPECT_EQ(GameTime().FixedDeltaTime(), 0.5f);
    }
    EXPECT_FALSE(effect.SlowMotionEnabled());
    EXPECT_FALSE(effect.Paused());
}

TEST_F(EffectSlowMotionTest, PlayBelowTheFloorWaitsWithoutChangingTime) {
    GameTime().SetTimeScale(0.05f);
    effect.Play();
    effect.SlowMotionUpdate();
    EXPECT_EQ(GameTime().TimeScale(), 0.05f);
    // The effect stays in its easing-down phase here, although the update had no step to take.
    EXPECT_TRUE(effect.SlowMotionProcessing());
}

}  // namespace
