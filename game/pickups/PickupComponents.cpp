/*
 * Binds the pickup components to the names under which the registry knows them. Each name matches
 * its class but is a separate string, so renaming a class does not change the registered name.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/AllComponents.h"
#include "game/pickups/CoinGetAnimation.h"
#include "game/pickups/CoinGetHelper.h"
#include "game/pickups/CoinHidderHelper.h"
#include "game/pickups/FadeOutMaterialHelper.h"
#include "game/pickups/LensryShaker.h"

namespace rooftops {

void RegisterPickupComponents(engine::ComponentRegistry& registry) {
    registry.Register<CoinGetHelper>("CoinGetHelper");
    registry.Register<CoinHidderHelper>("CoinHidderHelper");
    registry.Register<FadeOutMaterialHelper>("FadeOutMaterialHelper");
    registry.Register<LensryShaker>("LensryShaker");
    registry.Register<CoinGetAnimation>("CoinGetAnimation");
}

}  // namespace rooftops
