/*
 * Registers the ladder builder and the slide helper of its parts with the component registry, each
 * under its class name.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/ladder/LadderController.h"
#include "game/ladder/LadderPartPositionHelper.h"

namespace rooftops {

void RegisterLadderComponents(engine::ComponentRegistry& registry) {
    registry.Register<LadderController>("LadderController");
    registry.Register<LadderPartPositionHelper>("LadderPartPositionHelper");
}

}  // namespace rooftops
