/*
 * Fills a component registry by running the registration function of the engine, the framework and
 * each game module over it in turn, and separately lists the templates the game cannot do without.
 * The list is built anew on each call from the stage controller's names plus the character's, so a
 * caller may move the strings out of it.
 */
#include "game/AllComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"

namespace rooftops {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    tavi::RegisterCoreComponents(registry);
    RegisterFlowComponents(registry);
    RegisterStageComponents(registry);
    RegisterCharacterComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterUiComponents(registry);
    RegisterSoundComponents(registry);
    RegisterLadderComponents(registry);
    RegisterWalkComponents(registry);
    RegisterPeopleComponents(registry);
    RegisterPickupComponents(registry);
}

std::vector<std::string> RequiredTemplates() {
    std::vector<std::string> templates = StageController::BuildTemplates();
    templates.emplace_back(PlayerController::CharacterTemplate());
    return templates;
}

}  // namespace rooftops
