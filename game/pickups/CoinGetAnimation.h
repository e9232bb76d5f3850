#pragma once
// The coin's pick-up animation on a chest's "CoinGetAnimation" object: each time the object
// comes on, the coin rises, spins about the vertical axis and shrinks away over `duration`
// seconds of game time (a pause holds it), then stays hidden until the object comes on again.
// The coin is the object's first child (the object itself when it has none); its placement
// when first seen is where every play starts.
//
// Template fields: "duration" (seconds, default 0.8), "riseHeight" (units, default 1.5),
// "spinSpeed" (degrees per second, default 720).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace rooftops {

class CoinGetAnimation final : public engine::Component {
public:
    void ReadFields(const engine::FieldReader& fields) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool Playing() const { return playing; }

private:
    engine::ObjectHandle coin;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale{1.0f};
    float duration = 0.8f;
    float riseHeight = 1.5f;
    float spinSpeed = 720.0f;
    float counter = 0.0f;
    bool playing = false;
};

}  // namespace rooftops
