/*
 * Turns the frame's touches into button clicks and answers whether a screen point lies over a
 * blocking GUI element. Both go through TopmostIn, which searches a layout from its top.
 * AfterSequences first checks the remembered presses against the touches still present, then
 * handles the touches in turn: a begin stores the button under the finger, an end takes that entry
 * out and clicks if the same button is still topmost. Hit tests read the engine's shared layout,
 * while presses and releases work on a private copy.
 */
#include "engine/gui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/gui/Button.h"
#include "engine/gui/Panel.h"

namespace engine::gui {

namespace {

// Fingers whose presses fit in the list before it grows: more than a hand holds down.
constexpr std::size_t kFingersKept = 10;

// A button blocks even when it is not interactable, so a press on it does not reach what lies
// beneath. A disabled button falls through to the panel check.
bool IsBlockingElement(const GameObject& object) {
    if (const auto* button = object.GetComponent<Button>(); button != nullptr && button->Enabled())
        return true;
    const auto* panel = object.GetComponent<Panel>();
    return panel != nullptr && panel->Enabled() && panel->Blocking();
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    presses_.reserve(kFingersKept);
    engine_.input().SetHitTester(this);
}

EventSystem::~EventSystem() {
    // The input was given `this`, so the pointer is taken back before the object goes; the
    // engine's input must still exist at this point.
    engine_.input().SetHitTester(nullptr);
}

GameObject* EventSystem::TopmostIn(const GuiLayout& layout, glm::vec2 screenPosition) const {
    const glm::vec2 point = layout.ScreenToCanvas(screenPosition);
    // Nodes are listed bottom first, so the first hit from the end is the one drawn on top.
    for (auto node = layout.nodes.rbegin(); node != layout.nodes.rend(); ++node) {
        if (node->rect.Contains(point) && IsBlockingElement(*node->object))
            return node->object;
    }
    return nullptr;
}

GameObject* EventSystem::TopmostElementAt(glm::vec2 screenPosition) const {
    return TopmostIn(CurrentLayout(engine_.scene(), engine_.backend().ScreenSize()),
                     screenPosition);
}

bool EventSystem::IsOverBlockingElement(glm::vec2 screenPosition) const {
    return TopmostElementAt(screenPosition) != nullptr;
}

Button* EventSystem::ButtonAt(const GuiLayout& layout, glm::vec2 screenPosition) const {
    GameObject* topmost = TopmostIn(layout, screenPosition);
    if (topmost == nullptr)
        return nullptr;
    // The topmost element may be a blocking panel without a button; the search stops there, which
    // is how a panel shields the buttons under it.
    auto* button = topmost->GetComponent<Button>();
    if (button == nullptr || !button->IsActiveAndEnabled() || !button->Interactable())
        return nullptr;
    return button;
}

EventSystem::PointerPress* EventSystem::FindPress(int fingerId) {
    for (PointerPress& press : presses_) {
        if (press.fingerId == fingerId)
            return &press;
    }
    return nullptr;
}

void EventSystem::RememberPress(int fingerId, Button* button) {
    // Finds the first entry whose id is not below `fingerId`, which is either the finger's own
    // entry or the place to insert it. With fingers 0 and 2 listed, finger 1 goes in before 2.
    auto place = std::find_if(
        presses_.begin(), presses_.end(),
        [fingerId](const PointerPress& listed) { return listed.fingerId >= fingerId; });
    if (place != presses_.end() && place->fingerId == fingerId) {
        place->button = button;
    } else {
        presses_.insert(place, PointerPress{fingerId, Handle<Button>(button)});
    }
}

void EventSystem::Press(int fingerId, glm::vec2 position, const GuiLayout& layout) {
    Button* button = ButtonAt(layout, position);
    if (button != nullptr)
        button->SetPressed(true);
    // Stored even when no button was hit: a finger without an entry would have its end taken for a
    // tap, and could click whatever lies under it then.
    RememberPress(fingerId, button);
}

void EventSystem::Release(int fingerId, glm::vec2 position, const GuiLayout& layout) {
    PointerPress* press = FindPress(fingerId);
    if (press == nullptr)
        return;
    // The handle is copied out and the entry erased before Click, so no pointer into the list is
    // held while the click's code runs.
    Handle<Button> pressed = press->button;
    presses_.erase(presses_.begin() + (press - presses_.data()));
    if (!pressed)
        return;
    pressed->SetPressed(false);
    // ButtonAt gives nullptr for a covered, disabled or non-interactable button, so this one
    // comparison also checks the button's state at release.
    if (ButtonAt(layout, position) == pressed.Get())
        pressed->Click();
}

void EventSystem::AfterSequences() {
    const std::vector<Touch>& current = engine_.input().Touches();
    touches_.assign(current.begin(), current.end());
    const std::vector<Touch>& touches = touches_;
    // Pointers that are gone without an end seen here (a scene load) are forgotten.
    for (auto press = presses_.begin(); press != presses_.end();) {
        bool present = false;
        for (const Touch& touch : touches)
            present = present || touch.fingerId == press->fingerId;
        if (present) {
            // A button hidden or disabled while held loses the press, as if never pressed.
            if (press->button && !press->button->IsActiveAndEnabled()) {
                press->button->SetPressed(false);
                // Only the button is dropped. The entry stays, so the finger still counts as known
                // and its end clicks nothing.
                press->button = nullptr;
            }
            ++press;
        } else {
            if (press->button)
                press->button->SetPressed(false);
            press = presses_.erase(press);
        }
    }
    for (const Touch& touch : touches) {
        const bool known = FindPress(touch.fingerId) != nullptr;
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            // A pointer already down before the GUI watched it presses nothing.
            if (!known)
                RememberPress(touch.fingerId, nullptr);
            continue;
        }
        // Laid out afresh for each press and release: a click may change the GUI.
        LayoutGui(engine_.scene(), engine_.backend().ScreenSize(), pressLayout_);
        const GuiLayout& layout = pressLayout_;
        switch (touch.phase) {
            case TouchPhase::Began:
                Press(touch.fingerId, touch.position, layout);
                break;
            case TouchPhase::Ended:
                // Down and up within one frame is a tap at that point.
                if (!known)
                    Press(touch.fingerId, touch.position, layout);
                Release(touch.fingerId, touch.position, layout);
                break;
            // Any other phase clicks nothing; its entry goes in the loop above once the touch is
            // no longer listed.
            default:
                break;
        }
    }
}

void EventSystem::BeforeSceneClear() {
    // A finger seen moving or resting after this is listed again with no button, so its release
    // clicks nothing.
    presses_.clear();
}

}  // namespace engine::gui
