#pragma once
// The slide of one ladder part: when the ladder builder attaches a part one pitch below its
// place, this moves it linearly up to its place in the ladder's own space over the slide
// time, then snaps it there. Added by code to every part of the ladder's pool.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace rooftops {

class LadderPartPositionHelper final : public engine::Component {
public:
    // Slides the part from its current local position to `finishPosition`.
    void StartAnimation(glm::vec3 finishPosition);
    bool IsSliding() const { return flagStartAnimation; }

    void Update() override;

private:
    glm::vec3 startPosition{0.0f};
    glm::vec3 finishPosition{0.0f};
    float counter = 0.0f;
    bool flagStartAnimation = false;
};

}  // namespace rooftops
