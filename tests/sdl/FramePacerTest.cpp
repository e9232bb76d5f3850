#include "engine/backend/sdl/FramePacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

TEST(FramePacerTest, UnlimitedRateNeverWaits) {
    FramePacer pacer;
    EXPECT_EQ(pacer.WaitBeforeNextFrame(1.0, -1), 0.0);
    EXPECT_EQ(pacer.WaitBeforeNextFrame(1.001, 0), 0.0);
}

TEST(FramePacerTest, QuickFramesWaitForTheirSlotAndKeepTheRate) {
    FramePacer pacer;
    double now = 10.0;
    EXPECT_EQ(pacer.WaitBeforeNextFrame(now, 60), 0.0);  // the first frame sets the schedule
    for (int frame = 0; frame < 5; ++frame) {
        now += 0.004;  // a frame of work
        const double wait = pacer.WaitBeforeNextFrame(now, 60);
        EXPECT_NEAR(wait, kPeriod - 0.004, 1e-9);
        now += wait;
    }
    EXPECT_NEAR(now, 10.0 + 5 * kPeriod, 1e-9);
}

TEST(FramePacerTest, SlightlyLateFrameCatchesUpButAStallStartsAfresh) {
    FramePacer pacer;
    pacer.WaitBeforeNextFrame(0.0, 60);
    // Late by less than a period: no wait, and the next slot stays on the schedule.
    EXPECT_EQ(pacer.WaitBeforeNextFrame(kPeriod + 0.005, 60), 0.0);
    EXPECT_NEAR(pacer.WaitBeforeNextFrame(kPeriod + 0.006, 60), kPeriod - 0.006, 1e-9);
    // A long stall: no burst of unpaced frames afterwards.
    EXPECT_EQ(pacer.WaitBeforeNextFrame(5.0, 60), 0.0);
    EXPECT_NEAR(pacer.WaitBeforeNextFrame(5.001, 60), kPeriod - 0.001, 1e-9);
}

TEST(FramePacerTest, ChangingTheRateRestartsTheSchedule) {
    FramePacer pacer;
    pacer.WaitBeforeNextFrame(0.0, 60);
    EXPECT_EQ(pacer.WaitBeforeNextFrame(0.001, 30), 0.0);
    EXPECT_NEAR(pacer.WaitBeforeNextFrame(0.002, 30), 1.0 / 30.0 - 0.001, 1e-9);
}

}  // namespace
}  // namespace engine
