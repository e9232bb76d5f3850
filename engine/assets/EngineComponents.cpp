/*
 * Passes one registry through the world, physics, GUI and platform registration functions, in that
 * order.
 */
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterWorldComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterGuiComponents(registry);
    RegisterPlatformComponents(registry);
}

}  // namespace engine
