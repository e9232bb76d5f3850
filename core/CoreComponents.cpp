#include "engine/assets/ComponentRegistry.h"
#include "core/CoreComponents.h"

namespace tavi {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace tavi
