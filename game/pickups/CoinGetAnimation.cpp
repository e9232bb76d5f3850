/*
 * Plays a coin's pick-up from a single counter of frame time: Awake stores the coin's placement,
 * OnEnable restores it and restarts the counter, and Update rises, spins and shrinks the coin
 * until the time is up. Awake has to come first, since OnEnable does nothing without a coin.
 */
#include "game/pickups/CoinGetAnimation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/scene/Scene.h"

namespace rooftops {

void CoinGetAnimation::ReadFields(const engine::FieldReader& fields) {
    fields.Read("duration", duration);
    fields.Read("riseHeight", riseHeight);
    fields.Read("spinSpeed", spinSpeed);
}

void CoinGetAnimation::Awake() {
    coin = gameObject().ChildCount() > 0 ? gameObject().GetChild(0) : &gameObject();
    const engine::Transform& placement = coin->transform();
    restPosition = placement.LocalPosition();
    restRotation = placement.LocalRotation();
    restScale = placement.LocalScale();
}

void CoinGetAnimation::OnEnable() {
    if (!coin)
        return;
    engine::Transform& placement = coin->transform();
    placement.SetLocalPosition(restPosition);
    placement.SetLocalRotation(restRotation);
    placement.SetLocalScale(restScale);
    // A coin that is the component's own object is never switched here; it ends its play at scale
    // 0 instead of hidden.
    if (coin.Get() != &gameObject())
        coin->SetActive(true);
    counter = 0.0f;
    playing = true;
}

void CoinGetAnimation::Update() {
    if (!playing || !coin)
        return;
    const float step = GetScene().GetEngine().time().DeltaTime();
    counter += step;
    const float t = duration > 0.0f ? std::clamp(counter / duration, 0.0f, 1.0f) : 1.0f;
    // Fast at first, easing to a stop at the top.
    const float rise = 1.0f - (1.0f - t) * (1.0f - t);
    engine::Transform& placement = coin->transform();
    // Half way through, rise is 1 - 0.5 * 0.5 = 0.75, so a height of 1.5 has already lifted the
    // coin by 1.125.
    placement.SetLocalPosition(restPosition + glm::vec3(0.0f, riseHeight * rise, 0.0f));
    const glm::quat spin =
        glm::angleAxis(glm::radians(spinSpeed * step), glm::vec3(0.0f, 1.0f, 0.0f));
    // The spin builds on the last frame's rotation, while position and scale are worked out from
    // the rest values.
    placement.SetLocalRotation(spin * placement.LocalRotation());
    placement.SetLocalScale(restScale * (1.0f - t));
    if (t >= 1.0f) {
        playing = false;
        if (coin.Get() != &gameObject())
            coin->SetActive(false);
    }
}

}  // namespace rooftops
