#pragma once
// Registration of every component type the game's templates and scenes can name. Each folder
// registers the types it defines, in its own *Components.cpp.

#include <string>
#include <vector>

#include "core/CoreComponents.h"

namespace rooftops {

// Engine, framework, game and screens.
void RegisterAllComponents(engine::ComponentRegistry& registry);

// The templates that the game makes by name and cannot be played without: the buildings and
// the character. (A missing person or ladder part leaves a gap; these stall the game.)
std::vector<std::string> RequiredTemplates();

// Game flow (game/flow/FlowComponents.cpp).
void RegisterFlowComponents(engine::ComponentRegistry& registry);
// Stage generator (game/stage/StageComponents.cpp).
void RegisterStageComponents(engine::ComponentRegistry& registry);
// The characters' animation states and poses (game/character/CharacterComponents.cpp).
void RegisterCharacterComponents(engine::ComponentRegistry& registry);
// Player controller (game/player/PlayerComponents.cpp).
void RegisterPlayerComponents(engine::ComponentRegistry& registry);
// Screens, options panel, pop-in, frame-rate label (ui/UiComponents.cpp).
void RegisterUiComponents(engine::ComponentRegistry& registry);
// Sound director (game/sound/SoundComponents.cpp).
void RegisterSoundComponents(engine::ComponentRegistry& registry);
// Ladder and its parts' slide (game/ladder/LadderComponents.cpp).
void RegisterLadderComponents(engine::ComponentRegistry& registry);
// The walk across a ladder (game/walk/WalkComponents.cpp).
void RegisterWalkComponents(engine::ComponentRegistry& registry);
// The people waiting on the roofs (game/people/PeopleComponents.cpp).
void RegisterPeopleComponents(engine::ComponentRegistry& registry);
// The chest's pick-up and hide effects and the camera shake (game/pickups/PickupComponents.cpp).
void RegisterPickupComponents(engine::ComponentRegistry& registry);

}  // namespace rooftops
