#pragma once
// Registration of the framework's scene components.

namespace engine {
class ComponentRegistry;
}

namespace tavi {

void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace tavi
