#pragma once
// The pick-up effect of a chest: when the coin is taken the chest's glow ("Effect") and coin
// model ("Model") go off and its pick-up animation ("CoinGetAnimation") comes on, which plays
// as its object is shown. The floor is left as it is.
//
// Lives on the "BuildChest" object of the building templates, whose children it looks up when
// created. No template fields.

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace rooftops {

class CoinGetHelper final : public engine::Component {
public:
    void Awake() override;
    // The coin is taken.
    void StartAnimation();

private:
    engine::ObjectHandle effectObject;
    engine::ObjectHandle modelObject;
    engine::ObjectHandle getAnimation;
};

}  // namespace rooftops
