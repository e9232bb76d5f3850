/*
 * Checks the conversions between calendar dates and milliseconds, then the two clocks built on
 * them. The free functions know no time zone; ManualClock adds a fixed offset in seconds, and
 * SystemClock goes through the machine's own zone. The fixture tests show that a clock installed
 * among the engine's services takes over from the system clock.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/EngineFixture.h"

namespace {

using engine::LocalDateTime;

TEST(Clock, CivilDatesAndNaiveMillisecondsRoundTrip) {
    struct Case {
        LocalDateTime date;
        std::int64_t milliseconds;
    };
    for (const Case& c : {
             // The cases sit on the edges: one millisecond before the epoch must borrow through
             // every field, 2000 is a leap year, and 1900 is not, so its 1 March follows 28
             // February.
             Case{{1970, 1, 1, 0, 0, 0, 0}, 0},
             Case{{1969, 12, 31, 23, 59, 59, 999}, -1},
             Case{{2000, 2, 29, 12, 0, 0, 0}, 951825600000},
             Case{{2026, 12, 25, 10, 0, 0, 250}, 1798192800250},
             Case{{1900, 3, 1, 0, 0, 0, 0}, -2203891200000},
         }) {
        EXPECT_EQ(engine::NaiveMilliseconds(c.date), c.milliseconds);
        EXPECT_EQ(engine::NaiveFromMilliseconds(c.milliseconds), c.date) << c.milliseconds;
    }
}

TEST(Clock, ManualClockAppliesItsZoneBothWays) {
    engine::ManualClock clock(1798192800250, 2 * 3600);  // 10:00:00.250 UTC, at UTC+2
    EXPECT_EQ(clock.UnixSeconds(), 1798192800);
    LocalDateTime expected{2026, 12, 25, 12, 0, 0, 250};
    EXPECT_EQ(clock.LocalNow(), expected);
    EXPECT_EQ(clock.FromLocal(expected), 1798192800250);
    clock.Set(-1500);
    // -1500 ms is -1.5 s; plain integer division would cut it to -1.
    EXPECT_EQ(clock.UnixSeconds(), -2);  // rounds down, also before the epoch
}

TEST(Clock, SystemClockRoundTripsLocalTime) {
    engine::SystemClock clock;
    std::int64_t now = clock.UnixMilliseconds();
    std::int64_t chronoNow = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // The two clocks are read one after the other, so five seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(chronoNow), 5000.0);
    EXPECT_EQ(clock.FromLocal(clock.ToLocal(now)), now);
}

class ClockService : public testsupport::EngineFixture {};

TEST_F(ClockService, CurrentIsTheInstalledClockElseTheSystemClock) {
    std::int64_t systemNow = engine::SystemClock().UnixMilliseconds();
    EXPECT_NEAR(static_cast<double>(engine::Clock::Current().UnixMilliseconds()),
                static_cast<double>(systemNow), 5000.0);
    Eng().services().Set<engine::Clock>(std::make_unique<engine::ManualClock>(42000));
    EXPECT_EQ(engine::Clock::Current().UnixMilliseconds(), 42000);
}

}  // namespace
