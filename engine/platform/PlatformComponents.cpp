/*
 * Adds the notifications manager to the caller's component registry, keyed by a fixed name string.
 */
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/platform/GameNotificationsManager.h"

namespace engine {

void RegisterPlatformComponents(ComponentRegistry& registry) {
    registry.Register<GameNotificationsManager>("GameNotificationsManager");
}

}  // namespace engine
