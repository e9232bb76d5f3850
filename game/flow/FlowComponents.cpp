/*
 * Registers the game flow controller with the component registry under the name "GameController".
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/flow/GameController.h"

namespace rooftops {

void RegisterFlowComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameController>("GameController");
}

}  // namespace rooftops
