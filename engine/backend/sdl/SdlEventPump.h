#pragma once
// Turns SDL's events into the engine's input and app events: touches by finger (SDL's large
// finger ids become small ones, the lowest free first, as phones number them), the mouse as
// the primary pointer, keys by name (Escape, and Android's back key as Escape), window
// minimise/restore as app pause/resume, focus changes, and closing the window as a quit.
// Positions become drawable pixels with the origin at the bottom left.

#include <SDL.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Engine;

// The window's size in screen points and its drawable size in pixels (they differ on
// high-density screens).
struct WindowGeometry {
    glm::ivec2 windowSize{1};
    glm::ivec2 drawableSize{1};
};

class SdlEventPump {
public:
    // Drains SDL's queue into the engine. True when the window changed size.
    bool Pump(Engine& engine, SDL_Window* window);
    // One event; used by Pump, and by tests with made-up events.
    void Handle(const SDL_Event& event, Engine& engine, const WindowGeometry& geometry);

    // Sends the app pause (or the resume) unless the app is in that state already; a window
    // event that says the same later is then not sent again.
    void SetPaused(Engine& engine, bool paused);

    bool Paused() const { return paused_; }
    bool Focused() const { return focused_; }

private:
    int FingerFor(SDL_FingerID finger, bool allocate);
    void ReleaseFinger(SDL_FingerID finger);
    static glm::vec2 TouchPosition(float x, float y, const WindowGeometry& geometry);
    static glm::vec2 MousePosition(int x, int y, const WindowGeometry& geometry);
    void HandleWindowEvent(const SDL_WindowEvent& event, Engine& engine);

    std::vector<SDL_FingerID> fingers_;  // index = our finger id
    std::vector<bool> fingerUsed_;       // false: that id is free
    bool paused_ = false;
    bool focused_ = true;
    bool mouseDown_ = false;
    bool resized_ = false;
};

}  // namespace engine
