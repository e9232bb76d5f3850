/*
 * Swaps a chest's normal look for its pick-up animation: Awake finds three children by name, and
 * StartAnimation hides two and shows the third, skipping those not found.
 */
#include "game/pickups/CoinGetHelper.h"

#include "game/pickups/ChestParts.h"

namespace rooftops {

void CoinGetHelper::Awake() {
    effectObject = FindChestPart(gameObject(), "Effect", "CoinGetHelper");
    modelObject = FindChestPart(gameObject(), "Model", "CoinGetHelper");
    getAnimation = FindChestPart(gameObject(), "CoinGetAnimation", "CoinGetHelper");
}

void CoinGetHelper::StartAnimation() {
    if (effectObject)
        effectObject->SetActive(false);
    if (modelObject)
        modelObject->SetActive(false);
    if (getAnimation)
        getAnimation->SetActive(true);
}

}  // namespace rooftops
