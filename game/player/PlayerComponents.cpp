#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"

namespace rooftops {

void RegisterPlayerComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace rooftops
