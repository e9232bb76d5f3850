#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"

namespace engine {

void RegisterGuiComponents(ComponentRegistry& registry) {
    (void)registry;
}

void InstallGuiServices(Engine& engine) {
    (void)engine;
}

}  // namespace engine
