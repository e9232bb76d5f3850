/*
 * Makes a missed chest disappear: Awake looks up the glow and the fade components of the model and
 * floor, and StartAnimation switches the glow off and starts both fades with the same length.
 * Parts that were not found are skipped.
 */
#include "game/pickups/CoinHidderHelper.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameConstants.h"
#include "game/pickups/ChestParts.h"
#include "game/pickups/FadeOutMaterialHelper.h"

namespace rooftops {

namespace {

// FindChestPart already logs a missing child, so this adds a line only for a child without the
// fade component; both cases return null.
FadeOutMaterialHelper* FindFade(const engine::GameObject& chest, std::string_view name) {
    engine::GameObject* part = FindChestPart(chest, name, "CoinHidderHelper");
    if (part == nullptr)
        return nullptr;
    auto* fade = part->GetComponent<FadeOutMaterialHelper>();
    if (fade == nullptr) {
        engine::LogError(fmt::format("CoinHidderHelper on {}: \"{}\" has no FadeOutMaterialHelper",
                                     engine::Scene::PathOf(chest), name));
    }
    return fade;
}

}  // namespace

void CoinHidderHelper::Awake() {
    effect = FindChestPart(gameObject(), "Effect", "CoinHidderHelper");
    modelFadeOut = FindFade(gameObject(), "Model");
    floorFadeOut = FindFade(gameObject(), "Floor");
}

void CoinHidderHelper::StartAnimation() {
    if (effect)
        effect->SetActive(false);
    if (modelFadeOut)
        modelFadeOut->FadeOut(GameConstants::CoinHideTime);
    if (floorFadeOut)
        floorFadeOut->FadeOut(GameConstants::CoinHideTime);
}

}  // namespace rooftops
