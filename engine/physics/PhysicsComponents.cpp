/*
 * Makes the two physics components known to the registry under the type names that templates use.
 */
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
}

}  // namespace engine
