#pragma once
// Reads the GUI canvas into GuiQuads of the RenderFrame: panels, images, buttons and the
// pictures of labels, laid out at the 1080 x 1920 reference size and scaled to the window.

#include <glm/glm.hpp>

#include "engine/backend/sdl/RenderFrame.h"

namespace engine {

class Scene;
class TextCache;

class GuiCollector {
public:
    // Appends the canvas's quads, back to front, for a framebuffer of the given pixel size.
    void Collect(Scene& scene, glm::ivec2 framebufferSize, TextCache& text, RenderFrame& frame);
};

}  // namespace engine
