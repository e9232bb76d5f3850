#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"

namespace rooftops {

void RegisterStageComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace rooftops
