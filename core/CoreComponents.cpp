/*
 * Makes the framework's two scene components known to the engine's registry, each under a name
 * equal to its class name.
 */
#include "core/CoreComponents.h"

#include "core/LoadSceneController.h"
#include "core/TaviCoreController.h"
#include "engine/assets/ComponentRegistry.h"

namespace tavi {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    registry.Register<TaviCoreController>("TaviCoreController");
    registry.Register<LoadSceneController>("LoadSceneController");
}

}  // namespace tavi
