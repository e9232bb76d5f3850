/*
 * Moves an object between two local positions by linear interpolation over frame time:
 * StartAnimation sets the ends and Update advances the slide.
 */
#include "game/ladder/LadderPartPositionHelper.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/Transform.h"
#include "game/GameConstants.h"

namespace rooftops {

void LadderPartPositionHelper::StartAnimation(glm::vec3 finish) {
    // Starting again in mid-slide continues from wherever the part is now, with the full slide
    // time ahead of it.
    startPosition = transform().LocalPosition();
    finishPosition = finish;
    counter = 0.0f;
    flagStartAnimation = true;
}

void LadderPartPositionHelper::Update() {
    if (!flagStartAnimation)
        return;
    constexpr float slideTime = GameConstants::GameLadderMoveAnimationTime;
    counter += engine::Engine::Get().time().DeltaTime();
    const float t = std::clamp(counter / slideTime, 0.0f, 1.0f);
    transform().SetLocalPosition(startPosition + (finishPosition - startPosition) * t);
    if (counter > slideTime) {
        transform().SetLocalPosition(finishPosition);
        flagStartAnimation = false;
    }
}

}  // namespace rooftops
