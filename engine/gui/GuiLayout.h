#pragma once
// The GUI's layout: every enabled canvas and its active descendants in draw order (a parent
// before its children, siblings in order, later canvases over earlier ones), each object with
// its rectangle on the canvas. The event system hit-tests this list from the top; the renderer
// draws it from the bottom. It always reflects this moment's anchors, sizes, scales and active
// flags; the engine's list of canvases (GuiCanvases.h) lays a canvas out again only when
// something under it changed.

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/gui/Canvas.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::gui {

// An axis-aligned rectangle by its lower-left and upper-right corners.
struct GuiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    // Edges included; a rectangle with no area contains nothing.
    bool Contains(glm::vec2 point) const;
};

// One GUI object placed on the canvas.
struct GuiNode {
    GameObject* object = nullptr;
    GuiRect rect;           // canvas units, after every scale on the way down
    glm::vec2 scale{1.0f};  // the compounded local scales (text sizes follow it)
};

struct GuiLayout {
    CanvasScaling scaling;
    std::vector<GuiNode> nodes;         // draw order: bottom first
    std::vector<GameObject*> canvases;  // the canvases laid out, in scene order

    const GuiNode* Find(const GameObject& object) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scaling.scale; }
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const { return screenPoint / scaling.scale; }
    GuiRect ScreenRect(const GuiNode& node) const {
        return {CanvasToScreen(node.rect.min), CanvasToScreen(node.rect.max)};
    }
};

// This moment's layout of the scene's GUI, kept by the engine until something changes; the
// reference stays valid until the next call.
const GuiLayout& CurrentLayout(const Scene& scene, glm::vec2 screenSize);
// A copy of it, or a copy into `layout`, whose storage is reused (no allocation once the GUI
// has been copied at its largest).
GuiLayout LayoutGui(const Scene& scene, glm::vec2 screenSize);
void LayoutGui(const Scene& scene, glm::vec2 screenSize, GuiLayout& layout);

// Lays out one canvas object and its active descendants into `nodes` (cleared first) on a
// canvas of `canvasSize` canvas units; the canvas itself comes first, filling it.
void LayoutCanvas(GameObject& canvas, glm::vec2 canvasSize, std::vector<GuiNode>& nodes);

// The screen point (pixels, origin bottom left, as Input uses) at the centre of a GUI
// object's rectangle; nothing when the object is not active in the hierarchy or not on a
// canvas. Input scripts and the autoplay bot click buttons through it.
std::optional<glm::vec2> ScreenCenterOf(const GameObject& object);

}  // namespace engine::gui
