#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"

namespace engine {

void RegisterWorldComponents(ComponentRegistry& registry) {
    (void)registry;
}

void InstallWorldServices(Engine& engine) {
    (void)engine;
}

}  // namespace engine
