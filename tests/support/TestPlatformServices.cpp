/*
 * Fills three service slots of an engine with test doubles. Each is registered under the engine's
 * own service type, so code that looks the service up gets the double without knowing about it.
 */
#include "support/TestPlatformServices.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/platform/LocalNotifications.h"
#include "support/CountingHaptics.h"
#include "support/RecordingAttributionService.h"

namespace testsupport {

void InstallTestPlatformServices(engine::Engine& engine) {
    engine::ServiceLocator& services = engine.services();
    services.Set<engine::NotificationService>(std::make_unique<engine::NotificationService>());
    services.Set<engine::AttributionService>(std::make_unique<RecordingAttributionService>());
    services.Set<engine::Haptics>(std::make_unique<CountingHaptics>());
}

}  // namespace testsupport
