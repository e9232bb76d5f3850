#pragma once
// Reads the scene's render components into a RenderFrame from the engine's render list, with
// no walk of the scene tree: the view from the current camera, every active mesh renderer
// (opaque ones sorted front to back, transparent ones back to front), the live particles of
// every particle effect, and a soft blob shadow under each animated character (any active
// object with an Animator, whose origin is at its feet). Meshes outside the view, or too
// small to cover a pixel, are left out, and round meshes a few dozen pixels across are drawn
// with fewer triangles: on a software renderer setting up the triangles of pipes and people
// is most of a frame.

#include <glm/glm.hpp>

#include "engine/backend/sdl/RenderFrame.h"

namespace engine {

class MeshRenderer;
class ParticleEffect;
class Scene;
class Transform;

struct ViewSettings {
    float nearPlane = 0.3f;
    float farPlane = 600.0f;
    // Meshes whose bounds cover less than this many pixels across are not drawn.
    float smallestPixels = 0.75f;
    // Round meshes narrower than this on screen (pixels) are drawn at a lower detail; at these
    // sizes the coarser facets differ from the finer ones by a pixel or two.
    float mediumDetailBelowPixels = 64.0f;
    float lowDetailBelowPixels = 24.0f;
    float tinyDetailBelowPixels = 8.0f;
    float shadowRadius = 0.45f;    // at scale 1
    float shadowStrength = 0.42f;  // darkness at the centre
};

class SceneCollector {
public:
    // Fills `frame` (cleared first) for a framebuffer of the given pixel size.
    void Collect(Scene& scene, glm::ivec2 framebufferSize, RenderFrame& frame);

    ViewSettings& settings() { return settings_; }

private:
    void SetView(Scene& scene, glm::ivec2 framebufferSize, RenderFrame& frame);
    void AddMesh(const MeshRenderer& renderer, RenderFrame& frame) const;
    void AddParticles(const ParticleEffect& effect, RenderFrame& frame) const;
    void AddShadow(const Transform& character, RenderFrame& frame) const;
    // Whether a sphere can show: inside the view and not smaller than a pixel or so.
    bool Visible(glm::vec3 centre, float radius) const;
    // The detail to draw a mesh at, from its width on screen.
    MeshDetail DetailFor(const glm::mat4& model, float viewDepth) const;

    ViewSettings settings_;
    glm::vec4 planes_[6]{};            // of the view volume, normals pointing in
    float pixelsPerUnitAtOne_ = 1.0f;  // projected size of 1 unit at distance 1
    bool warnedNoList_ = false;
};

}  // namespace engine
