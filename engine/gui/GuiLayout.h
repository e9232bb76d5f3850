#pragma once
// Lays out the GUI of a scene: walks every active Canvas object and its active descendants in
// draw order (a parent before its children, siblings in order, later canvases over earlier
// ones) and gives each object its rectangle on the canvas. The event system hit-tests this
// list from the top; the renderer draws it from the bottom. Layout is recomputed on demand,
// so it always reflects this moment's anchors, sizes, scales and active flags.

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

GuiLayout LayoutGui(const Scene& scene, glm::vec2 screenSize);
// The same, into `layout`, whose storage is reused: laying out again does not allocate once
// the GUI has been laid out at its largest.
void LayoutGui(const Scene& scene, glm::vec2 screenSize, GuiLayout& layout);

// The screen point (pixels, origin bottom left, as Input uses) at the centre of a GUI
// object's rectangle; nothing when the object is not active in the hierarchy or not on a
// canvas. Input scripts and the autoplay bot click buttons through it.
std::optional<glm::vec2> ScreenCenterOf(const GameObject& object);

}  // namespace engine::gui
