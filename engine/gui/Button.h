#pragma once
// A button: a GUI element that runs a named command on a target component when it is
// clicked. A click is a press and a release of the same pointer, both over this button while
// it is the topmost blocking element there, and the button active in the hierarchy, enabled
// and interactable at both moments (the event system decides, see EventSystem.h). Its look
// comes from an Image on the same object and its caption from a child label.
//
// Template fields:
//   "target":       {"ref": "path", "component": "TypeName"}: the component to command
//   "command":      the command name handed to the target's Invoke()
//   "interactable": default true; a button that is not interactable still blocks presses

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine::gui {

class Button final : public Component {
public:
    void SetTarget(Component* target, std::string command);
    Component* Target() const { return target_.Get(); }
    const std::string& Command() const { return command_; }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Held down by a pointer right now (the renderer may darken it).
    bool Pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    // Runs the command on the target. False (logged) when the target is gone or does not
    // know the command.
    bool Click();

    void ReadFields(const FieldReader& fields) override;

private:
    Handle<Component> target_;
    ObjectHandle targetObject_;
    std::string targetType_;
    std::string command_;
    bool interactable_ = true;
    bool pressed_ = false;
};

// The component of `object` whose class is named `typeName` (without namespaces), or nullptr.
Component* FindComponentByTypeName(const GameObject& object, std::string_view typeName);

}  // namespace engine::gui
