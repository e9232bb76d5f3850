/*
 * Makes the waiting person's component known to the registry under the name PeopleController.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/people/PeopleController.h"

namespace rooftops {

void RegisterPeopleComponents(engine::ComponentRegistry& registry) {
    registry.Register<PeopleController>("PeopleController");
}

}  // namespace rooftops
