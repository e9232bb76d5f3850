#pragma once
// Creates components by the type name that templates and scenes give them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void Register(std::string typeName) {
        factories_[std::move(typeName)] = [] {
            auto component = std::make_unique<T>();
            component->template NoteDefaultHooks<T>();
            return component;
        };
    }
    bool Knows(std::string_view typeName) const { return factories_.count(typeName) > 0; }
    // The maker for a type name, nullptr for an unknown one; it stays valid while the
    // registry lives (registering a name again replaces what it makes, in place).
    const Factory* Find(std::string_view typeName) const;
    // nullptr for an unknown type name.
    std::unique_ptr<Component> Create(std::string_view typeName) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// Registers the engine's own components (render, physics, animation, GUI, camera).
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
