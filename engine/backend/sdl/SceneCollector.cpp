/*
 * Turns the render list into one frame of draw data, dropping what cannot show. Collect sets the
 * view first, because the mesh and particle steps test against the planes and pixel scale that
 * SetView stores in the collector. A mesh passes the alpha, collapse and visibility tests before
 * it is given a detail level and put in the opaque or transparent list; shadows skip these tests.
 * Sorting comes last, once both mesh lists are full.
 */
#include "engine/backend/sdl/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A collapsed transform (a scale of 0 while something pops in) draws nothing.
bool Degenerate(const glm::mat4& model) {
    // The determinant is the volume scale, so one axis at 0 is enough; a uniform scale counts as
    // collapsed below 0.0001, whose cube is 1e-12.
    return std::abs(glm::determinant(glm::mat3(model))) < 1e-12f;
}

// Flames cool from yellow-white at the base to their own colour; every particle fades out
// over its life.
glm::vec4 ParticleColor(const ParticleEffect& effect, const ParticleEffect::Particle& particle,
                        float ageFraction) {
    glm::vec4 color = particle.color;
    if (effect.GetType() == ParticleEffect::Type::Fire) {
        // The blend ends at half the life: at age fraction 0.25 the colour is halfway, from 0.5 on
        // it is the particle's own. The start colour borrows color.a, so only rgb shifts.
        color = glm::mix(glm::vec4(1.0f, 0.92f, 0.55f, color.a), color,
                         std::min(1.0f, ageFraction * 2.0f));
    }
    color.a *= 1.0f - ageFraction;
    return color;
}

// Radius of a sphere around a primitive mesh under this transform; generous, never too small.
float BoundingRadius(PrimitiveMesh mesh, const glm::mat4& model) {
    const float x = glm::length(glm::vec3(model[0]));
    const float y = glm::length(glm::vec3(model[1]));
    const float z = glm::length(glm::vec3(model[2]));
    const bool tall = mesh == PrimitiveMesh::Cylinder || mesh == PrimitiveMesh::Capsule;
    // Adding the three scaled half extents bounds every corner however the mesh is turned: an
    // unscaled box gives 1.5 against a true 0.87, a cylinder 2 against 1.12.
    return 0.5f * x + (tall ? 1.0f : 0.5f) * y + 0.5f * z;
}

}  // namespace

void SceneCollector::Collect(Scene& scene, glm::ivec2 framebufferSize, RenderFrame& frame) {
    frame.Clear();
    SetView(scene, framebufferSize, frame);
    const RenderWorld* world = RenderWorld::Of(scene);
    if (world == nullptr) {
        if (!warnedNoList_)
            LogWarning("Nothing to draw: the engine has no render list (InstallWorldServices)");
        warnedNoList_ = true;
        return;
    }
    for (const MeshRenderer* renderer : world->MeshRenderers())
        AddMesh(*renderer, frame);
    for (const ParticleEffect* effect : world->ParticleEffects())
        AddParticles(*effect, frame);
    for (const Animator* animator : world->Animators())
        AddShadow(animator->transform(), frame);
    // Near opaque meshes first, so the depth test spares the shading of what they hide.
    std::sort(frame.opaque.begin(), frame.opaque.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth < b.viewDepth; });
    std::sort(frame.transparent.begin(), frame.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

bool SceneCollector::Visible(glm::vec3 centre, float radius) const {
    for (const glm::vec4& plane : planes_) {
        // The normals have length 1, so this is a distance. A sphere just off a corner of the view
        // may pass, which costs a draw but loses nothing visible.
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius)
            return false;
    }
    // planes_[4] is the near plane: its distance is the depth in front of the camera.
    const float depth = glm::dot(glm::vec3(planes_[4]), centre) + planes_[4].w;
    // The floor on depth avoids dividing by zero or a negative, and makes a sphere that straddles
    // the near plane count as huge, so it is kept.
    const float across = 2.0f * radius * pixelsPerUnitAtOne_ / std::max(depth, 1e-3f);
    return across >= settings_.smallestPixels;
}

MeshDetail SceneCollector::DetailFor(const glm::mat4& model, float viewDepth) const {
    // The round primitives are one unit across before scaling (their axis is y).
    const float width =
        std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
    // With 1663 pixels per unit at distance 1 and the default limits, a mesh one unit wide is 83
    // pixels at depth 20 (Full), 33 at 50 (Medium), 17 at 100 (Low) and 5.5 at 300 (Tiny). The
    // tests must run from the smallest limit up.
    const float pixels = width * pixelsPerUnitAtOne_ / std::max(viewDepth, 1e-3f);
    if (pixels < settings_.tinyDetailBelowPixels)
        return MeshDetail::Tiny;
    if (pixels < settings_.lowDetailBelowPixels)
        return MeshDetail::Low;
    if (pixels < settings_.mediumDetailBelowPixels)
        return MeshDetail::Medium;
    return MeshDetail::Full;
}

void SceneCollector::SetView(Scene& scene, glm::ivec2 framebufferSize, RenderFrame& frame) {
    const float aspect = static_cast<float>(std::max(framebufferSize.x, 1)) /
                         static_cast<float>(std::max(framebufferSize.y, 1));
    const CameraView cameraView =
        ViewOf(Camera::Current(scene), aspect, {settings_.nearPlane, settings_.farPlane});
    const float fieldOfView = cameraView.fieldOfView;
    frame.view = cameraView.view;
    frame.projection = cameraView.projection;
    frame.cameraPosition = cameraView.position;

    // The view volume's planes from the rows of the view-projection matrix, normalised so
    // that plane distances are in world units.
    const glm::mat4 m = glm::transpose(frame.projection * frame.view);
    // After the transpose m[i] is row i. A point is inside when -w <= x <= w, so row 3 plus row 0
    // is the left plane and row 3 minus row 0 the right; y and z follow alike.
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                 m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i)
        planes_[i] = planes[i] / glm::length(glm::vec3(planes[i]));
    // Half the height over the tangent of half the field of view: 1920 pixels at 60 degrees give
    // 960 / 0.577, about 1663.
    pixelsPerUnitAtOne_ = static_cast<float>(std::max(framebufferSize.y, 1)) * 0.5f /
                          std::tan(glm::radians(fieldOfView) * 0.5f);
}

void SceneCollector::AddMesh(const MeshRenderer& renderer, RenderFrame& frame) const {
    const glm::mat4& model = renderer.transform().LocalToWorld();
    const Material& material = renderer.GetMaterial();
    MeshInstance instance{model, material.GetColor(Material::kBaseColor), glm::vec4(0.0f)};
    if (instance.color.a <= 0.004f || Degenerate(model))
        return;
    if (!Visible(glm::vec3(model[3]), BoundingRadius(renderer.Mesh(), model)))
        return;
    if (material.HasProperty(Material::kEmissionColor))
        instance.emission = material.GetColor(Material::kEmissionColor);
    // Measured at the mesh's origin; sorting and detail rely on points ahead of the camera having
    // positive z in view space.
    const float viewDepth = (frame.view * model[3]).z;
    const int mesh = PrimitiveIndex(renderer.Mesh());
    if (mesh < 0 || mesh >= kPrimitiveMeshCount)
        return;
    auto& list = material.IsTransparent() ? frame.transparent : frame.opaque;
    list.push_back({mesh, DetailFor(model, viewDepth), viewDepth, instance});
}

void SceneCollector::AddParticles(const ParticleEffect& effect, RenderFrame& frame) const {
    const SpriteBlend blend = effect.Additive() ? SpriteBlend::Additive : SpriteBlend::Alpha;
    auto& batch = frame.particles[static_cast<std::size_t>(blend)];
    for (const ParticleEffect::Particle& particle : effect.Particles()) {
        // A life of 0 counts as fully aged, which avoids the division and gives alpha 0.
        const float age =
            particle.life > 0.0f ? std::clamp(particle.age / particle.life, 0.0f, 1.0f) : 1.0f;
        const float shrink =
            effect.GetType() == ParticleEffect::Type::Fire ? 1.0f - 0.6f * age : 1.0f;
        const float halfSize = 0.5f * particle.size * shrink;
        if (!Visible(particle.position, halfSize * 1.5f))
            continue;
        batch.push_back(
            {glm::vec4(particle.position, halfSize), ParticleColor(effect, particle, age)});
    }
}

void SceneCollector::AddShadow(const Transform& character, RenderFrame& frame) const {
    const glm::vec3 feet = character.Position();
    const glm::vec3 scale = character.LossyScale();
    // The wider horizontal axis sets the disc, and abs keeps the radius positive under mirroring:
    // at the default 0.45, scale x -2 and z 1 give 0.9.
    const float radius = settings_.shadowRadius * std::max(std::abs(scale.x), std::abs(scale.z));
    frame.shadows.push_back({glm::vec4(feet.x, feet.y + 0.02f, feet.z, radius),
                             glm::vec4(0.05f, 0.03f, 0.08f, settings_.shadowStrength)});
}

}  // namespace engine
