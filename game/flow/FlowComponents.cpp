#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"

namespace rooftops {

void RegisterFlowComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace rooftops
