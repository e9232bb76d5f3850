/*
 * Links each UI component's name to its class in the given registry, so that components can be
 * created by name.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "ui/FpsDisplay.h"
#include "ui/UICommonAnimation.h"
#include "ui/UIController.h"
#include "ui/UIOptionsLayerController.h"

namespace rooftops {

void RegisterUiComponents(engine::ComponentRegistry& registry) {
    // Only the concrete controller is registered; UIControllerBase serves purely as its base.
    registry.Register<UIController>("UIController");
    registry.Register<UIOptionsLayerController>("UIOptionsLayerController");
    registry.Register<UICommonAnimation>("UICommonAnimation");
    registry.Register<FpsDisplay>("FpsDisplay");
}

}  // namespace rooftops
