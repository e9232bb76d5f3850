#pragma once
// Installs the platform services (language, clock, notifications, analytics, haptics) into an
// engine: the desktop implementations for the game, test doubles for tests.

#include <cstdint>
#include <optional>

namespace engine {

class Engine;

struct PlatformOptions {
    // The notification that the app was opened from (--opened-from-notification ID).
    std::optional<std::int32_t> openedFromNotification;
};

void InstallDesktopPlatformServices(Engine& engine, const PlatformOptions& options);
void InstallTestPlatformServices(Engine& engine);

}  // namespace engine
