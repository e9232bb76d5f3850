#pragma once
// Fades the mesh of its object out: over `maxTime` seconds of game time the alpha of the
// renderer's own material falls linearly from 1 to 0 (red, green and blue unchanged), then
// the object is switched off. The material instance belongs to this renderer alone, so other
// objects that started from the same material are untouched. A pause holds the fade.
//
// Needs a MeshRenderer on its object. No template fields.

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class MeshRenderer;
}

namespace rooftops {

class FadeOutMaterialHelper final : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // Starts the fade, or starts it over from alpha 1 with the new length.
    void FadeOut(float maxTime);

    bool IsFading() const { return flagStarted; }

private:
    bool flagStarted = false;
    // Owns the material instance that is faded.
    engine::Handle<engine::MeshRenderer> meshRenderer;
    float counter = 0.0f;
    float maxTime = 0.0f;
};

}  // namespace rooftops
