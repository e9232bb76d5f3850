#include "engine/backend/sdl/SdlHaptics.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

// With no game controller attached (as on a build machine) a pulse is simply not felt: it
// neither fails nor logs an error, however often it comes.
TEST(SdlHaptics, PulseWithoutAControllerIsHarmless) {
    testsupport::LogCapture log;
    std::unique_ptr<engine::Haptics> haptics = engine::CreateSdlHaptics();
    for (int pulse = 0; pulse < 3; ++pulse)
        haptics->HeavyImpact();
    haptics.reset();
    EXPECT_FALSE(log.Contains("[error]"));
}

}  // namespace
