/*
 * Keeps the touches, keys and primary pointer of one frame. BeginFrame clears what belonged to the
 * previous frame, the feeding calls then record events, and the queries read the result. The mouse
 * goes through the same touch functions under its own finger id, so a click looks like a touch. An
 * ended touch stays listed until the next BeginFrame, and FindActive skips it so that its finger
 * id can go down again at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool Input::KeyWentDown(std::string_view name) const {
    // Key names match whatever their case: a script's "escape" is the backend's "Escape".
    const auto sameName = [name](const std::string& key) {
        // The lengths are compared first because std::equal would otherwise read past the end of a
        // shorter name.
        return key.size() == name.size() &&
               std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    return std::find_if(keysDown_.begin(), keysDown_.end(), sameName) != keysDown_.end();
}

bool Input::IsPointerOverGui(int fingerId) const {
    if (hitTester_ == nullptr)
        return false;
    // Ended touches are still in the list, so this also answers in the frame of the release, at
    // the touch's last position.
    for (const Touch& touch : touches_) {
        if (touch.fingerId == fingerId)
            return hitTester_->IsOverBlockingElement(touch.position);
    }
    return false;
}

void Input::BeginFrame() {
    // Ended touches must go before the phases are reset, or they would come back as stationary
    // ones. The held flag is left alone because it lasts across frames.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& touch) { return touch.phase == TouchPhase::Ended; }),
        touches_.end());
    for (Touch& touch : touches_)
        touch.phase = TouchPhase::Stationary;
    keysDown_.clear();
    pointerDown_ = false;
    pointerUp_ = false;
}

Touch* Input::FindActive(int fingerId) {
    for (Touch& touch : touches_) {
        if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended)
            return &touch;
    }
    return nullptr;
}

void Input::TouchDown(int fingerId, glm::vec2 position) {
    // A second press of a finger already down counts as a move, which keeps one active touch per
    // finger id.
    if (FindActive(fingerId) != nullptr) {
        TouchMove(fingerId, position);
        return;
    }
    touches_.push_back(Touch{fingerId, position, TouchPhase::Began});
    // Only a press made while there is no primary finger becomes primary. If fingers 3 and 5 go
    // down and 3 lifts, 5 is not promoted; the next new touch is.
    if (primaryFinger_ < 0) {
        primaryFinger_ = fingerId;
        pointerDown_ = true;
        pointerHeld_ = true;
        pointerPosition_ = position;
    }
}

void Input::TouchMove(int fingerId, glm::vec2 position) {
    Touch* touch = FindActive(fingerId);
    if (touch == nullptr)
        return;
    touch->position = position;
    // A touch that began in this frame stays Began even if it moves, so readers do not miss its
    // start.
    if (touch->phase == TouchPhase::Stationary)
        touch->phase = TouchPhase::Moved;
    if (fingerId == primaryFinger_)
        pointerPosition_ = position;
}

void Input::TouchUp(int fingerId) {
    Touch* touch = FindActive(fingerId);
    if (touch == nullptr)
        return;
    touch->phase = TouchPhase::Ended;
    if (fingerId == primaryFinger_) {
        primaryFinger_ = -1;
        pointerHeld_ = false;
        pointerUp_ = true;
    }
}

void Input::MouseDown(glm::vec2 position) {
    // If a real touch already holds the mouse's finger id, the click is ignored and the flag stays
    // false, so the matching MouseUp cannot end that touch.
    if (mouseIsTouch_ || FindActive(kMouseFinger) != nullptr)
        return;
    mouseIsTouch_ = true;
    TouchDown(kMouseFinger, position);
}

void Input::MouseMove(glm::vec2 position) {
    if (mouseIsTouch_) {
        TouchMove(kMouseFinger, position);
    } else if (primaryFinger_ < 0) {
        pointerPosition_ = position;
    }
}

void Input::MouseUp() {
    if (!mouseIsTouch_)
        return;
    mouseIsTouch_ = false;
    TouchUp(kMouseFinger);
}

void Input::KeyDown(std::string name) {
    keysDown_.push_back(std::move(name));
}

void Input::ReleaseAll() {
    for (Touch& touch : touches_) {
        // TouchUp changes the phase but removes nothing, so calling it inside this loop is sound.
        if (touch.phase != TouchPhase::Ended)
            TouchUp(touch.fingerId);
    }
    mouseIsTouch_ = false;
}

}  // namespace engine
