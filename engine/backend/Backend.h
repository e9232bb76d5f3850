#pragma once
// What a platform backend gives the engine: input and app events, the real time a frame
// took, the screen size, drawing, and frame pacing. The headless backend simulates a fixed
// 1/60 s step and draws nothing; the windowed one runs SDL2 and OpenGL.

#include <filesystem>
#include <glm/glm.hpp>

namespace engine {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    // Feeds this frame's input and app pause/focus/quit events into the engine.
    virtual void Poll(Engine& engine) = 0;
    // Real seconds that passed since the previous frame.
    virtual double FrameStep(Engine& engine) = 0;
    virtual void Render(Engine& engine) { (void)engine; }
    // Paces the loop to the target frame rate (windowed only). A rendered frame is on screen
    // by the end of this call, or, when the next frame follows at once, during its Render.
    virtual void WaitForNextFrame(Engine& engine) { (void)engine; }
    // Puts the last rendered frame on screen now if it is not there yet.
    virtual void Present() {}
    // Screen size in pixels.
    virtual glm::vec2 ScreenSize() const = 0;
    virtual bool IsHeadless() const = 0;
    // Whether the scene loader parses on a thread of its own. A headless run (deterministic)
    // and the single-threaded browser parse inline, within the frame that asks.
    virtual bool LoadsScenesInBackground() const { return !IsHeadless(); }
    // Draw calls of the last rendered frame; 0 for a backend that draws nothing.
    virtual int LastDrawCalls() const { return 0; }
    // Writes the next rendered frame to a PNG file; false when this backend draws nothing.
    virtual bool RequestScreenshot(const std::filesystem::path& file) {
        (void)file;
        return false;
    }
};

}  // namespace engine
