#pragma once
// Installs the platform services (clock, notifications, analytics) into an engine: the desktop
// implementations. The haptics come with the windowed backend (engine/backend/sdl/SdlHaptics),
// which the app installs beside these. Tests install doubles instead (tests/support).

#include <cstdint>
#include <optional>

namespace engine {

class Engine;

struct PlatformOptions {
    // The notification that the app was opened from (--opened-from-notification ID).
    std::optional<std::int32_t> openedFromNotification;
};

void InstallDesktopPlatformServices(Engine& engine, const PlatformOptions& options);

}  // namespace engine
