/*
 * Makes StageController known to the component registry under the name "StageController".
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/stage/StageController.h"

namespace rooftops {

void RegisterStageComponents(engine::ComponentRegistry& registry) {
    registry.Register<StageController>("StageController");
}

}  // namespace rooftops
