// Real time since the app started: what the backend reports as having passed before the
// first frame counts, without touching the steps or game time.

#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TimeTest, RealTimeIncludesWhatPassedBeforeTheFirstFrame) {
    engine::Time time;
    time.SetRealTimeBeforeFirstFrame(0.3);
    time.Advance(0.02);
    EXPECT_NEAR(time.RealTimeExact(), 0.32, 1e-9);
    EXPECT_NEAR(time.GameTimeExact(), 0.02, 1e-6);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.02f);
}

TEST(TimeTest, TheTimeBeforeTheFirstFrameIsSetOnlyBeforeItAndNeverBelowZero) {
    const struct {
        double before;
        double expected;
    } cases[] = {{-0.5, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {0.0, 0.0}};
    for (const auto& c : cases) {
        engine::Time time;
        time.SetRealTimeBeforeFirstFrame(c.before);
        // Negative and NaN offsets both count as zero, so real time can't start below zero or turn
        // into NaN.
        EXPECT_DOUBLE_EQ(time.RealTimeExact(), c.expected) << c.before;
    }
    engine::Time running;
    running.Advance(0.1);
    // Comes after a frame has run, so the 2.0 is ignored.
    running.SetRealTimeBeforeFirstFrame(2.0);
    EXPECT_DOUBLE_EQ(running.RealTimeExact(), 0.1);
}

TEST(TimeTest, TheEarliestRequestForTheNextFrameHoldsUntilThatFrameStarts) {
    engine::Time time;
    EXPECT_FALSE(time.RequestedFrameBy());
    time.RequestFrameBy(0.5);
    time.RequestFrameBy(0.7);
    time.RequestFrameBy(std::numeric_limits<double>::infinity());
    time.RequestFrameBy(std::numeric_limits<double>::quiet_NaN());
    // The later 0.7 doesn't replace 0.5, and infinity and NaN leave it alone too.
    EXPECT_EQ(time.RequestedFrameBy(), 0.5);
    time.RequestFrameBy(0.3);
    EXPECT_EQ(time.RequestedFrameBy(), 0.3);
    time.Advance(1.0 / 60.0);
    EXPECT_FALSE(time.RequestedFrameBy()) << "a request is for one frame";
}

}  // namespace
