/*
 * Searches the GUI quads for the topmost one that alone hides the rest of the frame beneath it.
 */
#include "engine/backend/sdl/RenderFrame.h"

namespace engine {

std::optional<std::size_t> CoveringBackdrop(const std::vector<GuiQuad>& gui,
                                            glm::ivec2 framebufferSize) {
    // Blending leaves the colour exact only at full opacity.
    constexpr float kOpaque = 1.0f;
    // Walks from the last quad down; testing i before the decrement ends the loop at 0, and an
    // empty list skips it.
    for (std::size_t i = gui.size(); i-- > 0;) {
        const GuiQuad& quad = gui[i];
        const bool plain = quad.texture == 0 && quad.cornerRadius <= 0.0f && !quad.ellipse;
        const bool covers = quad.min.x <= 0.0f && quad.min.y <= 0.0f &&
                            quad.max.x >= static_cast<float>(framebufferSize.x) &&
                            quad.max.y >= static_cast<float>(framebufferSize.y);
        if (plain && covers && quad.color.a >= kOpaque)
            return i;
    }
    return std::nullopt;
}

}  // namespace engine
