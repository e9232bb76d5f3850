/*
 * Connects the GUI to the engine: one function registers the component types under their names,
 * the other creates the event and tween systems and adds them to the engine's systems.
 */
#include <memory>

#include "engine/Engine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/gui/Panel.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/RichLabel.h"
#include "engine/gui/Tweens.h"

namespace engine {

void RegisterGuiComponents(ComponentRegistry& registry) {
    registry.Register<gui::Canvas>("Canvas");
    registry.Register<gui::RectTransform>("RectTransform");
    registry.Register<gui::Image>("Image");
    registry.Register<gui::Label>("Label");
    registry.Register<gui::RichLabel>("RichLabel");
    registry.Register<gui::Button>("Button");
    registry.Register<gui::Panel>("Panel");
}

void InstallGuiServices(Engine& engine) {
    // The event system stands for both services, so a repeated call does nothing. A second one
    // would replace the first as the input's hit tester.
    if (engine.services().Get<gui::EventSystem>() != nullptr)
        return;
    // Clicks run before the tweens, so a layer opened by a click starts its pop-in at once.
    auto* events = engine.services().Set(std::make_unique<gui::EventSystem>(engine));
    engine.AddSystem(*events);
    auto* tweens = engine.services().Set(std::make_unique<gui::TweenSystem>(engine.time()));
    engine.AddSystem(*tweens);
}

}  // namespace engine
