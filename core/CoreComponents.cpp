#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"

namespace tavi {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace tavi
