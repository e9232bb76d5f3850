#pragma once
// The hide effect of a chest: when the coin is missed the chest's glow ("Effect") goes off at
// once and its model ("Model") and floor ("Floor") fade out over CoinHideTime (1 s), after
// which they are switched off.
//
// Lives on the "BuildChest" object next to CoinGetHelper; "Model" and "Floor" each carry a
// FadeOutMaterialHelper. No template fields.

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace rooftops {

class FadeOutMaterialHelper;

class CoinHidderHelper final : public engine::Component {
public:
    void Awake() override;
    // The coin is missed.
    void StartAnimation();

private:
    engine::ObjectHandle effect;
    engine::Handle<FadeOutMaterialHelper> modelFadeOut;
    engine::Handle<FadeOutMaterialHelper> floorFadeOut;
};

}  // namespace rooftops
