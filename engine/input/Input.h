#pragma once
// Input state of the current frame: touches with finger ids and phases, the primary pointer
// (the first touch; the mouse counts as the touch with finger id 0 while no real touch is
// down), keys that went down this frame (Escape is the phone's back button), and the GUI's
// answer to whether a pointer is over one of its elements. Backends and input scripts feed
// it; game code only reads it. Positions are screen pixels, origin bottom left.

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Answers whether a screen point lies over a GUI element that blocks presses.
class PointerHitTester {
public:
    virtual ~PointerHitTester() = default;
    virtual bool IsOverBlockingElement(glm::vec2 screenPosition) const = 0;
};

class Input {
public:
    static constexpr int kMouseFinger = 0;

    // Touches of this frame, in the order they went down; ended ones stay for their frame.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& Touches() const { return touches_; }

    // The primary pointer. A pointer that goes down in a frame is also held in that frame;
    // one that goes up is not.
    bool PointerWentDown() const { return pointerDown_; }
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerWentUp() const { return pointerUp_; }
    glm::vec2 PointerPosition() const { return pointerPosition_; }

    // Key by name ("Escape", in any case), went down in this frame.
    bool KeyWentDown(std::string_view name) const;

    // Whether the pointer with this finger id is over a blocking GUI element. False while no
    // GUI is attached or the finger is not down.
    bool IsPointerOverGui(int fingerId) const;
    void SetHitTester(const PointerHitTester* tester) { hitTester_ = tester; }

    // Feeding, by backends and scripts. BeginFrame drops ended touches and per-frame flags.
    void BeginFrame();
    void TouchDown(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchUp(int fingerId);
    void MouseDown(glm::vec2 position);
    void MouseMove(glm::vec2 position);
    void MouseUp();
    void KeyDown(std::string name);
    // Lifts every pointer, as when the app loses focus.
    void ReleaseAll();

private:
    Touch* FindActive(int fingerId);

    std::vector<Touch> touches_;
    std::vector<std::string> keysDown_;
    const PointerHitTester* hitTester_ = nullptr;
    int primaryFinger_ = -1;
    bool mouseIsTouch_ = false;
    bool pointerDown_ = false;
    bool pointerHeld_ = false;
    bool pointerUp_ = false;
    glm::vec2 pointerPosition_{0.0f};
};

}  // namespace engine
