#pragma once
// Registration of every component type the game's templates and scenes can name.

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
// Stage, ladder, walk and people (game/stage/StageComponents.cpp).
void RegisterStageComponents(engine::ComponentRegistry& registry);
// The characters' animation states and poses (game/character/CharacterComponents.cpp).
void RegisterCharacterComponents(engine::ComponentRegistry& registry);
// Player controller (game/player/PlayerComponents.cpp).
void RegisterPlayerComponents(engine::ComponentRegistry& registry);
// Screens, options panel, pop-in, frame-rate label and pick-up effects (ui/UiComponents.cpp).
void RegisterUiComponents(engine::ComponentRegistry& registry);
// Sound director (game/sound/SoundComponents.cpp).
void RegisterSoundComponents(engine::ComponentRegistry& registry);

}  // namespace rooftops
