/*
 * Fills an engine's service locator with the desktop services, built from its data folder and the
 * launch options. The clock is settled first because the notification service takes the current
 * local time when constructed.
 */
#include "engine/platform/PlatformServices.h"

#include "engine/Engine.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DesktopAnalyticsClient.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/LocalNotifications.h"

namespace engine {

void InstallDesktopPlatformServices(Engine& engine, const PlatformOptions& options) {
    ServiceLocator& services = engine.services();
    // A clock registered beforehand is kept; the other two services are set unconditionally.
    const Clock* clock = services.Get<Clock>();
    if (clock == nullptr)
        clock = services.Set<Clock>(std::make_unique<SystemClock>());
    services.Set<NotificationService>(std::make_unique<DesktopNotificationService>(
        engine.DataDir() / "notifications.json", options.openedFromNotification,
        clock->LocalNow()));
    services.Set<AttributionService>(
        std::make_unique<DesktopAttributionService>(engine.DataDir() / "analytics-outbox.jsonl"));
}

}  // namespace engine
