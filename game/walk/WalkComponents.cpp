/*
 * Makes PlayerWalkHelper known to the component registry under the name "PlayerWalkHelper".
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/walk/PlayerWalkHelper.h"

namespace rooftops {

void RegisterWalkComponents(engine::ComponentRegistry& registry) {
    registry.Register<PlayerWalkHelper>("PlayerWalkHelper");
}

}  // namespace rooftops
