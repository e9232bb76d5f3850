#pragma once
// Each engine module registers its own component types.

namespace engine {

class ComponentRegistry;

// Physics, animation, render data and the cameras (engine/render/WorldComponents.cpp).
void RegisterWorldComponents(ComponentRegistry& registry);
// Canvas, labels, images, buttons, panels (engine/gui/GuiComponents.cpp).
void RegisterGuiComponents(ComponentRegistry& registry);
// Scene components of the platform services, e.g. the notification manager
// (engine/platform/PlatformComponents.cpp).
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace engine
