#pragma once
// Each engine module registers its own component types.

namespace engine {

class ComponentRegistry;
class Engine;

// Render data, the cameras and the animator (engine/render/WorldComponents.cpp).
void RegisterWorldComponents(ComponentRegistry& registry);
// Rigid bodies and box colliders (engine/physics/PhysicsComponents.cpp).
void RegisterPhysicsComponents(ComponentRegistry& registry);
// Canvas, labels, images, buttons, panels (engine/gui/GuiComponents.cpp).
void RegisterGuiComponents(ComponentRegistry& registry);
// Scene components of the platform services, e.g. the notification manager
// (engine/platform/PlatformComponents.cpp).
void RegisterPlatformComponents(ComponentRegistry& registry);

// Frame systems and services of the modules, installed once per engine by the app and by the
// test fixture: the physics world (engine/render/WorldComponents.cpp), the GUI event system and
// tweens (engine/gui/GuiComponents.cpp).
void InstallWorldServices(Engine& engine);
void InstallGuiServices(Engine& engine);

}  // namespace engine
