#include "engine/backend/sdl/SdlHaptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

// With no game controller attached (as on a build machine) a pulse is simply not felt: it
// neither fails nor logs an error, however often it comes, and it leaves SDL's event poll
// without a joystick scan in every frame from then on.
TEST(SdlHaptics, PulseWithoutAControllerIsHarmless) {
    testsupport::LogCapture log;
    std::unique_ptr<engine::Haptics> haptics = engine::CreateSdlHaptics();
    for (int pulse = 0; pulse < 3; ++pulse)
        haptics->HeavyImpact();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && SDL_NumJoysticks() == 0) {
        EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_TRUE));
    }
    haptics.reset();
    EXPECT_FALSE(log.Contains("[error]"));
}

}  // namespace
