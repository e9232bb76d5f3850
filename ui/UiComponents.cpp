#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/pickups/CoinGetAnimation.h"
#include "game/pickups/CoinGetHelper.h"
#include "game/pickups/CoinHidderHelper.h"
#include "game/pickups/FadeOutMaterialHelper.h"
#include "game/pickups/LensryShaker.h"
#include "ui/FpsDisplay.h"
#include "ui/UICommonAnimation.h"
#include "ui/UIController.h"
#include "ui/UIOptionsLayerController.h"

namespace rooftops {

void RegisterUiComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIController>("UIController");
    registry.Register<UIOptionsLayerController>("UIOptionsLayerController");
    registry.Register<UICommonAnimation>("UICommonAnimation");
    registry.Register<FpsDisplay>("FpsDisplay");
    registry.Register<CoinGetHelper>("CoinGetHelper");
    registry.Register<CoinHidderHelper>("CoinHidderHelper");
    registry.Register<FadeOutMaterialHelper>("FadeOutMaterialHelper");
    registry.Register<LensryShaker>("LensryShaker");
    registry.Register<CoinGetAnimation>("CoinGetAnimation");
}

}  // namespace rooftops
