#include "engine/gui/Button.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/assets/FieldReader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::gui {

namespace {

// The class name of a component without its namespaces ("GameController"). Registered type
// names are the class names, so a button's "component" can be matched against it.
std::string ClassNameOf(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string_view name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t scope = name.rfind("::");
    if (scope != std::string_view::npos)
        name.remove_prefix(scope + 2);
    return std::string(name);
}

}  // namespace

Component* FindComponentByTypeName(const GameObject& object, std::string_view typeName) {
    for (const auto& component : object.Components()) {
        if (ClassNameOf(*component) == typeName)
            return component.get();
    }
    return nullptr;
}

void Button::SetTarget(Component* target, std::string command) {
    target_ = target;
    targetObject_.Reset();
    targetType_.clear();
    command_ = std::move(command);
}

bool Button::Click() {
    const std::string path = Scene::PathOf(gameObject());
    if (!target_ && targetObject_)
        target_ = FindComponentByTypeName(*targetObject_, targetType_);
    Component* target = target_.Get();
    if (target == nullptr) {
        LogWarning(fmt::format("Button {}: no target for \"{}\"", path, command_));
        return false;
    }
    if (!target->Invoke(command_)) {
        LogWarning(fmt::format("Button {}: \"{}\" is not a command of its target", path, command_));
        return false;
    }
    return true;
}

void Button::ReadFields(const FieldReader& fields) {
    fields.Read("command", command_);
    fields.Read("interactable", interactable_);
    if (!fields.Has("target"))
        return;
    GameObject* object = fields.ResolveRef("target");
    if (object == nullptr)
        return;
    std::string typeName;
    if (const auto* raw = fields.Raw("target");
        raw->is_object() && raw->contains("component") && (*raw)["component"].is_string())
        typeName = (*raw)["component"].get<std::string>();
    if (typeName.empty()) {
        fields.ReportBadField("target", "names no \"component\"");
        return;
    }
    // The component may be attached after this file's fields are read (a scene that includes
    // this file); it is looked up again at the first click then.
    targetObject_ = object;
    targetType_ = typeName;
    target_ = FindComponentByTypeName(*object, typeName);
}

}  // namespace engine::gui
