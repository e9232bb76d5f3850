/*
 * Makes GameSoundDirector known to the component registry under the name "GameSoundDirector".
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/sound/GameSoundDirector.h"

namespace rooftops {

void RegisterSoundComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameSoundDirector>("GameSoundDirector");
}

}  // namespace rooftops
