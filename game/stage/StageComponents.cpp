#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/ladder/LadderController.h"
#include "game/ladder/LadderPartPositionHelper.h"
#include "game/people/PeopleController.h"
#include "game/stage/StageController.h"
#include "game/walk/PlayerWalkHelper.h"

namespace rooftops {

void RegisterStageComponents(engine::ComponentRegistry& registry) {
    registry.Register<StageController>("StageController");
    registry.Register<LadderController>("LadderController");
    registry.Register<LadderPartPositionHelper>("LadderPartPositionHelper");
    registry.Register<PlayerWalkHelper>("PlayerWalkHelper");
    registry.Register<PeopleController>("PeopleController");
}

}  // namespace rooftops
