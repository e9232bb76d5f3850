/*
 * Finds a component's maker by its type name, without building a string for the search, and runs
 * it; unknown names give an unlogged nullptr.
 */
#include "engine/assets/ComponentRegistry.h"

namespace engine {

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view typeName) const {
    auto found = factories_.find(typeName);
    return found == factories_.end() ? nullptr : &found->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    const Factory* factory = Find(typeName);
    return factory != nullptr ? (*factory)() : nullptr;
}

}  // namespace engine
