#pragma once
// The engine's list of the scene's enabled canvases, and their layouts. A canvas joins the list
// when it is enabled and leaves it when it is disabled, so finding the GUI never walks the
// scene. A canvas is laid out again only when something under it that its layout depends on
// changed (a RectTransform's values, a local scale, an activation, a child added or removed:
// the canvas object's GameObject::LayoutVersion) or when the screen size changed. Texts do
// not move rectangles: labels are measured where they are drawn.
//
// Canvases are laid out in scene order (later ones over earlier ones); a canvas inside another
// canvas is laid out as part of the outer one. Made on first use (Of).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/gui/GuiLayout.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
}

namespace engine::gui {

class GuiCanvases {
public:
    static GuiCanvases& Of(Engine& engine);

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

    // The layout of every canvas on a screen of `screenSize` pixels, as of this moment. The
    // reference stays valid until the next call.
    const GuiLayout& Layout(glm::vec2 screenSize);
    // Canvases laid out so far (each time one was laid out again).
    std::uint64_t LayoutPasses() const { return layoutPasses_; }

private:
    struct Entry {
        Handle<Canvas> canvas;
        std::vector<GuiNode> nodes;  // the canvas's own nodes, bottom first
        std::uint64_t version = 0;   // the canvas object's layout version when laid out
        bool laidOut = false;
        bool nested = false;  // inside another listed canvas: laid out as part of it
    };

    bool Refresh(glm::vec2 screenSize);

    std::vector<Entry> entries_;  // scene order
    bool listChanged_ = true;
    glm::vec2 screenSize_{-1.0f};
    GuiLayout combined_;
    std::uint64_t layoutPasses_ = 0;
};

}  // namespace engine::gui
