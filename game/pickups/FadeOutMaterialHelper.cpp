/*
 * Runs a timed fade: FadeOut resets the counter and raises a flag, and Update then lowers the
 * material's alpha until the length is reached and switches the object off. Without a renderer the
 * time still runs and the object still goes off.
 */
#include "game/pickups/FadeOutMaterialHelper.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace rooftops {

void FadeOutMaterialHelper::Awake() {
    meshRenderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!meshRenderer) {
        engine::LogError(fmt::format("FadeOutMaterialHelper on {}: no MeshRenderer to fade",
                                     engine::Scene::PathOf(gameObject())));
    }
}

void FadeOutMaterialHelper::FadeOut(float length) {
    counter = 0.0f;
    maxTime = length;
    flagStarted = true;
}

void FadeOutMaterialHelper::Update() {
    if (!flagStarted)
        return;
    counter += GetScene().GetEngine().time().DeltaTime();
    if (engine::MeshRenderer* renderer = meshRenderer.Get()) {
        engine::Material& own = renderer->GetMaterial();
        // The colour is read back so that only its alpha changes: 0.25 s into a 1 s fade it
        // becomes 0.75.
        glm::vec4 color = own.GetColor(engine::Material::kBaseColor);
        // A zero or negative length ends the fade at once, fully transparent.
        color.a = maxTime > 0.0f ? 1.0f - counter / maxTime : 0.0f;
        own.SetColor(engine::Material::kBaseColor, color);
    }
    // Negated so that a NaN length also ends the fade instead of running on.
    if (!(counter < maxTime)) {
        flagStarted = false;
        gameObject().SetActive(false);
    }
}

}  // namespace rooftops
