/*
 * Makes the character's controlling component known to the registry under the name
 * PlayerController.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/player/PlayerController.h"

namespace rooftops {

void RegisterPlayerComponents(engine::ComponentRegistry& registry) {
    registry.Register<PlayerController>("PlayerController");
}

}  // namespace rooftops
