#pragma once
// What there is to draw: the enabled and active mesh renderers, particle effects, animated
// characters (each has a blob shadow), cameras and virtual cameras of the scene, in the order
// they were enabled. The components add and remove
// themselves on enable and disable, so a renderer walks these lists each frame instead of the
// scene tree, and a steady scene allocates nothing. Installed per engine by
// InstallWorldServices; without it the components work but nothing lists them.
//
// Whether anything reads the lists to draw them is said once, at installation: a headless
// engine draws nothing, so what only a picture shows (where each particle flies) is not worked
// out there, while everything the game can ask (an effect playing, particles still alive)
// stays exactly as it would be in a window.

#include <vector>

namespace engine {

class Animator;
class Camera;
class MeshRenderer;
class ParticleEffect;
class Scene;
class VirtualCamera;

class RenderWorld {
public:
    // The list of the engine that runs `scene`; nullptr when none is installed.
    static RenderWorld* Of(const Scene& scene);

    // Whether a renderer draws these lists; true unless the engine draws nothing (headless).
    // Set before the scene is made: an effect reads it when it is enabled.
    bool Drawn() const { return drawn_; }
    void SetDrawn(bool drawn) { drawn_ = drawn; }

    const std::vector<MeshRenderer*>& MeshRenderers() const;
    // Slots the mesh renderer list holds, holes included: never more than twice the listed.
    std::size_t MeshRendererSlots() const { return meshRenderers_.size(); }
    const std::vector<ParticleEffect*>& ParticleEffects() const { return particleEffects_; }
    const std::vector<Animator*>& Animators() const { return animators_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<VirtualCamera*>& VirtualCameras() const { return virtualCameras_; }

    // A stage has a thousand renderers, thrown away together: a removal leaves a hole that
    // the next read of the list closes, so that removing is not a search and a shift each.
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(ParticleEffect& effect) { particleEffects_.push_back(&effect); }
    void Remove(ParticleEffect& effect) { Erase(particleEffects_, &effect); }
    void Add(Animator& animator) { animators_.push_back(&animator); }
    void Remove(Animator& animator) { Erase(animators_, &animator); }
    void Add(Camera& camera) { cameras_.push_back(&camera); }
    void Remove(Camera& camera) { Erase(cameras_, &camera); }
    void Add(VirtualCamera& camera) { virtualCameras_.push_back(&camera); }
    void Remove(VirtualCamera& camera) { Erase(virtualCameras_, &camera); }

private:
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == item) {
                list.erase(it);  // keeps the enable order
                return;
            }
        }
    }

    void CloseHoles() const;
    bool drawn_ = true;

    mutable std::vector<MeshRenderer*> meshRenderers_;  // removed ones are nullptr until read
    mutable std::size_t meshRendererHoles_ = 0;
    std::vector<ParticleEffect*> particleEffects_;
    std::vector<Animator*> animators_;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCamera*> virtualCameras_;
};

}  // namespace engine
