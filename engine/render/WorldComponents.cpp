// Registration of the render components (render data, cameras, and the animator, whose
// characters the renderer gives their shadows) and installation of the physics world and the
// render lists into an engine.

#include <memory>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

void RegisterWorldComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<Camera>("Camera");
    registry.Register<VirtualCamera>("VirtualCamera");
}

void InstallWorldServices(Engine& engine) {
    // Once per engine: a second physics world would leave the first one's frame system behind.
    if (engine.services().Get<PhysicsWorld>() == nullptr) {
        PhysicsWorld* physics = engine.services().Set(std::make_unique<PhysicsWorld>());
        engine.AddSystem(*physics);
    }
    if (engine.services().Get<RenderWorld>() == nullptr) {
        RenderWorld* render = engine.services().Set(std::make_unique<RenderWorld>());
        render->SetDrawn(!engine.backend().IsHeadless());
    }
}

}  // namespace engine
