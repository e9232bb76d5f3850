/*
 * Translates SDL's queued events into calls on the engine and its Input. Pump measures the window
 * once, then hands every queued event to Handle with that same measurement, so a whole drain is
 * scaled alike. Handle turns pointer and key events into input itself and leaves window events to
 * HandleWindowEvent; both report pauses through SetPaused. The finger table and the mouse, pause
 * and focus flags last between calls, so that an up or a state change can be matched with what
 * came before.
 */
#include "engine/backend/sdl/SdlEventPump.h"

#include <string>

#include "engine/Engine.h"

namespace engine {

bool SdlEventPump::Pump(Engine& engine, SDL_Window* window) {
    // Cleared on each call, so the result covers only the size events drained by this one.
    resized_ = false;
    WindowGeometry geometry;
    SDL_GetWindowSize(window, &geometry.windowSize.x, &geometry.windowSize.y);
    SDL_GL_GetDrawableSize(window, &geometry.drawableSize.x, &geometry.drawableSize.y);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Handle(event, engine, geometry);
    return resized_;
}

void SdlEventPump::Handle(const SDL_Event& event, Engine& engine, const WindowGeometry& geometry) {
    Input& input = engine.input();
    switch (event.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Shares its state with minimise and hide, so a platform that reports both ways pauses
            // the engine once.
            SetPaused(engine, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(engine, false);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window, engine);
            break;
        case SDL_FINGERDOWN:
            // Only a down may claim a small id. Motion and up look the finger up without
            // allocating and are ignored when it holds none, as after a focus loss has emptied the
            // table.
            input.TouchDown(FingerFor(event.tfinger.fingerId, true),
                            TouchPosition(event.tfinger.x, event.tfinger.y, geometry));
            break;
        case SDL_FINGERMOTION: {
            const int finger = FingerFor(event.tfinger.fingerId, false);
            if (finger >= 0) {
                input.TouchMove(finger, TouchPosition(event.tfinger.x, event.tfinger.y, geometry));
            }
            break;
        }
        case SDL_FINGERUP: {
            const int finger = FingerFor(event.tfinger.fingerId, false);
            if (finger >= 0) {
                // TouchUp carries no position, so the final one goes ahead as a move. The id is
                // freed last, once the engine has been told of the up.
                input.TouchMove(finger, TouchPosition(event.tfinger.x, event.tfinger.y, geometry));
                input.TouchUp(finger);
                ReleaseFinger(event.tfinger.fingerId);
            }
            break;
        }
        // Mouse events that SDL makes up from touches are skipped: the touch itself counts.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                input.MouseDown(MousePosition(event.button.x, event.button.y, geometry));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input.MouseMove(MousePosition(event.motion.x, event.motion.y, geometry));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Needs a press taken here earlier: after a focus loss has cleared mouseDown_, the
            // late release sends nothing.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mouseDown_ = false;
                input.MouseMove(MousePosition(event.button.x, event.button.y, geometry));
                input.MouseUp();
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeats of a held key have a nonzero repeat count, so holding a key is one
            // press.
            if (event.key.repeat == 0) {
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                    input.KeyDown("Escape");
                } else if (const char* name = SDL_GetKeyName(key); name && *name) {
                    input.KeyDown(name);
                }
            }
            break;
        default:
            break;
    }
}

void SdlEventPump::SetPaused(Engine& engine, bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    engine.SendApplicationPause(paused);
}

void SdlEventPump::HandleWindowEvent(const SDL_WindowEvent& event, Engine& engine) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(engine, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(engine, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!focused_) {
                focused_ = true;
                engine.SendApplicationFocus(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (focused_) {
                focused_ = false;
                // The engine lifts every pointer; their ups will not arrive.
                mouseDown_ = false;
                fingerUsed_.assign(fingerUsed_.size(), false);
                engine.SendApplicationFocus(false);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            engine.RequestQuit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // One resize can arrive as both events; a flag makes them count once.
            resized_ = true;
            break;
        default:
            break;
    }
}

// Returns the finger's small id, or -1 when it has none and allocate is false. With ids 0 and 1
// held and 0 then released, the next new finger gets 0; the table grows only when every slot is
// held.
int SdlEventPump::FingerFor(SDL_FingerID finger, bool allocate) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // A freed slot keeps its old SDL id, so the used flag has to be checked too.
        if (fingerUsed_[i] && fingers_[i] == finger)
            return static_cast<int>(i);
    }
    if (!allocate)
        return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerUsed_[i]) {
            fingers_[i] = finger;
            fingerUsed_[i] = true;
            return static_cast<int>(i);
        }
    }
    fingers_.push_back(finger);
    fingerUsed_.push_back(true);
    return static_cast<int>(fingers_.size() - 1);
}

// Slots are marked free and never erased: the index is the id, and erasing one would renumber the
// fingers after it.
void SdlEventPump::ReleaseFinger(SDL_FingerID finger) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingerUsed_[i] && fingers_[i] == finger)
            fingerUsed_[i] = false;
    }
}

// SDL gives touches as fractions of the window with y downwards. On an 800 x 600 drawable, (0.25,
// 0.25) becomes (200, 450).
glm::vec2 SdlEventPump::TouchPosition(float x, float y, const WindowGeometry& geometry) {
    const glm::vec2 size(geometry.drawableSize);
    return {x * size.x, (1.0f - y) * size.y};
}

glm::vec2 SdlEventPump::MousePosition(int x, int y, const WindowGeometry& geometry) {
    // At least 1 on each axis, so that a window of size zero does not divide by zero.
    const glm::vec2 window(glm::max(geometry.windowSize, glm::ivec2(1)));
    const glm::vec2 drawable(geometry.drawableSize);
    const glm::vec2 scale = drawable / window;
    // With a 400 x 300 window and an 800 x 600 drawable, the mouse at (100, 50) becomes (200,
    // 500).
    return {static_cast<float>(x) * scale.x, drawable.y - static_cast<float>(y) * scale.y};
}

}  // namespace engine
