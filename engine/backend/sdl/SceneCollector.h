#pragma once
// Reads the scene's render components into a RenderFrame: the view from the current camera,
// every active mesh renderer (opaque ones grouped by primitive mesh, transparent ones sorted
// back to front), the live particles of every particle effect, and a soft blob shadow under
// each animated character (any active object with an Animator, whose origin is at its feet).

#include <glm/glm.hpp>

#include "engine/backend/sdl/RenderFrame.h"

namespace engine {

class GameObject;
class Scene;

struct ViewSettings {
    float nearPlane = 0.3f;
    float farPlane = 600.0f;
    float shadowRadius = 0.45f;    // at scale 1
    float shadowStrength = 0.42f;  // darkness at the centre
};

class SceneCollector {
public:
    // Fills `frame` (cleared first) for a framebuffer of the given pixel size.
    void Collect(Scene& scene, glm::ivec2 framebufferSize, RenderFrame& frame);

    ViewSettings& settings() { return settings_; }

private:
    void SetView(Scene& scene, glm::ivec2 framebufferSize, RenderFrame& frame) const;
    void Visit(const GameObject& object, RenderFrame& frame) const;

    ViewSettings settings_;
};

}  // namespace engine
