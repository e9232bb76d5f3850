// The app's age from the kernel's record of the process start, which the windowed backend
// starts real time from and the start-up benchmark times from.

#include "engine/backend/sdl/AppClock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace {

#if defined(__linux__)
TEST(AppClockTest, TheAppsAgeIsInSecondsAndNeverMoreThanHasPassed) {
    const auto started = std::chrono::steady_clock::now();
    const double before = engine::SecondsSinceAppStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const double after = engine::SecondsSinceAppStart();
    const double slept =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // At least the sleep (less the clock tick the start is rounded by), and a test binary is
    // seconds old, not hours.
    EXPECT_GT(after, slept - 0.011);
    EXPECT_LT(after, 3600.0);
    EXPECT_NEAR(after - before, slept, 0.011);
}

TEST(AppClockTest, TheKernelsRecordOfTheStartLiesInThePastOnTheBootClock) {
    const auto start = engine::ReadKernelProcessStart();
    ASSERT_TRUE(start.has_value());
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &now), 0);
    const double sinceBoot = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    EXPECT_GT(start->tickSeconds, 0.0);
    EXPECT_LE(start->secondsSinceBoot, sinceBoot);
    EXPECT_LT(sinceBoot - start->secondsSinceBoot, 3600.0) << "a test binary is seconds old";
    EXPECT_NEAR(sinceBoot - start->secondsSinceBoot, engine::SecondsSinceAppStart(),
                start->tickSeconds + 0.005);
}
#endif

}  // namespace
