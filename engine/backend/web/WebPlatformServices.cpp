#include "engine/backend/web/WebPlatformServices.h"

#include <emscripten.h>

#include "engine/Engine.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DesktopAnalyticsClient.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LocalNotifications.h"

namespace engine {

namespace {

// As long as the desktop's rumble: a short knock.
constexpr int kHeavyMilliseconds = 120;

// The browser's vibration call where it has one (phones).
EM_JS(void, VibrateFor, (int milliseconds), {
    if (navigator.vibrate)
        navigator.vibrate(milliseconds);
});

// The browser's vibration call where there is one (phones); elsewhere the pulse is not felt. The
// game asks for a pulse only while the vibration option is on.
class WebHaptics final : public Haptics {
public:
    void HeavyImpact() override { VibrateFor(kHeavyMilliseconds); }
};

}  // namespace

void InstallWebPlatformServices(Engine& engine, const PlatformOptions& options) {
    // The desktop's file-backed notifications and outbox work unchanged on the web's data folder.
    InstallDesktopPlatformServices(engine, options);
    ServiceLocator& services = engine.services();
    services.Set<Haptics>(std::make_unique<WebHaptics>());
}

}  // namespace engine
