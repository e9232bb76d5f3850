#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"

namespace rooftops {

void RegisterUiComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace rooftops
