#pragma once
// The GUI's side of input. It answers the engine's question whether a pointer is over a GUI
// element (Input::IsPointerOverGui), and it turns presses and releases into button clicks.
//
// The rule: the GUI elements are the active buttons and the active panels marked blocking;
// labels, images and every other decoration never block a press. A press goes to the topmost
// element under it (the last in draw order). A button is clicked when a pointer went down
// with it topmost and comes up with it still topmost, the button active, enabled and
// interactable at both moments (a button hidden while held loses the press); a hidden or
// covered button is never clicked. Clicks run after the frame's updates and timed sequences,
// so a press that hits a button is seen by the game's updates as a press over the GUI and
// never also starts a ladder.

#include <glm/glm.hpp>
#include <vector>

#include "engine/FrameSystem.h"
#include "engine/gui/GuiLayout.h"
#include "engine/input/Input.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
}

namespace engine::gui {

class Button;

class EventSystem final : public FrameSystem, public PointerHitTester {
public:
    // Attaches itself to the engine's input as its hit tester.
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    bool IsOverBlockingElement(glm::vec2 screenPosition) const override;
    // The object of the topmost GUI element at a screen point, or nullptr.
    GameObject* TopmostElementAt(glm::vec2 screenPosition) const;

    void AfterSequences() override;
    void BeforeSceneClear() override;

private:
    // A pointer seen down, with the button it went down on (empty when none).
    struct PointerPress {
        int fingerId;
        Handle<Button> button;
    };

    PointerPress* FindPress(int fingerId);
    // Records (or replaces) the press of `fingerId`, keeping the list in finger order.
    void RememberPress(int fingerId, Button* button);
    Button* ButtonAt(const GuiLayout& layout, glm::vec2 screenPosition) const;
    GameObject* TopmostIn(const GuiLayout& layout, glm::vec2 screenPosition) const;
    void Press(int fingerId, glm::vec2 position, const GuiLayout& layout);
    void Release(int fingerId, glm::vec2 position, const GuiLayout& layout);

    Engine& engine_;
    // Every pointer seen down, in finger order: a flat list whose storage is kept, so that a
    // press allocates nothing.
    std::vector<PointerPress> presses_;
    // This frame's touches, copied (a click may change the input) into storage kept from
    // frame to frame.
    std::vector<Touch> touches_;
    // A copy of the layout for presses and releases, its storage kept from call to call: a
    // click may change the GUI, and game code may ask "over the GUI?" from inside one.
    GuiLayout pressLayout_;
};

}  // namespace engine::gui
