#pragma once
// Reads the GUI canvas into GuiQuads of the RenderFrame, bottom first: each object's Image
// (darker while its button is pressed, faded while the button is not interactable), then its
// label's text picture placed by the label's alignment. The layout is the GUI's own
// (1080 x 1920 reference, scaled to the window).

#include <glm/glm.hpp>
#include <vector>

#include "engine/backend/sdl/RenderFrame.h"
#include "engine/gui/RichLabel.h"

namespace engine {

class Scene;
class TextCache;

class GuiCollector {
public:
    // Appends the canvas's quads, back to front, for a framebuffer of the given pixel size.
    void Collect(Scene& scene, glm::ivec2 framebufferSize, TextCache& text, RenderFrame& frame);

private:
    std::vector<gui::TextRun> runs_;  // a plain label's single run, reused
};

}  // namespace engine
