/*
 * Registers the character clip set with the component registry under the name "CharacterClips".
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/character/CharacterClips.h"

namespace rooftops {

void RegisterCharacterComponents(engine::ComponentRegistry& registry) {
    registry.Register<CharacterClips>("CharacterClips");
}

}  // namespace rooftops
