#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"

namespace engine {

void RegisterGuiComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace engine
