/*
 * Computes where each GUI object sits on its canvas and offers lookups over the result.
 * LayoutCanvas writes the canvas itself, then LayoutChildren and LayoutObject call each other down
 * the tree, adding an object before its children so that the list comes out in draw order.
 * Rectangles travel down unscaled while a Placement carries the compounded scales; the two meet
 * only when a node is written. CurrentLayout returns the engine's shared result, and LayoutGui
 * copies it.
 */
#include "engine/gui/GuiLayout.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/gui/GuiCanvases.h"
#include "engine/gui/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::gui {

namespace {

// Maps a node's local layout coordinates to canvas units: canvas = offset + scale * local.
struct Placement {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};

    glm::vec2 Apply(glm::vec2 local) const { return offset + scale * local; }
};

void LayoutChildren(const GameObject& parent, const GuiRect& parentRect,
                    const Placement& parentPlacement, std::vector<GuiNode>& nodes);

void LayoutObject(GameObject& object, const GuiRect& parentRect, const Placement& parentPlacement,
                  std::vector<GuiNode>& nodes) {
    // Returning before the children are visited leaves out the whole subtree.
    if (!object.ActiveSelf())
        return;
    GuiRect rect = parentRect;
    glm::vec2 pivotPoint = parentRect.Center();
    if (const auto* layout = object.GetComponent<RectTransform>()) {
        const glm::vec2 parentSize = parentRect.Size();
        const glm::vec2 anchorLow = parentRect.min + layout->AnchorMin() * parentSize;
        const glm::vec2 anchorHigh = parentRect.min + layout->AnchorMax() * parentSize;
        // Size is added to the span between the anchors. In a parent 1080 wide at 0, anchors 0 and
        // 1, Size -80, pivot 0.5 and position 0 give a width of 1000 and a pivot point of 540, so
        // the rectangle runs from 40 to 1040.
        const glm::vec2 size = (anchorHigh - anchorLow) + layout->Size();
        pivotPoint = anchorLow + (anchorHigh - anchorLow) * layout->Pivot() + layout->Position();
        rect.min = pivotPoint - layout->Pivot() * size;
        rect.max = rect.min + size;
    }
    // The object's own scale works around its pivot.
    const glm::vec3 localScale = object.transform().LocalScale();
    const glm::vec2 scale(localScale.x, localScale.y);
    Placement placement;
    placement.scale = parentPlacement.scale * scale;
    // The offset keeps the pivot in place. With an unscaled parent, pivot 100 and scale 2, it is
    // 100 - 200 = -100, so local 100 stays at 100 while local 110 lands on 120.
    placement.offset = parentPlacement.Apply(pivotPoint - scale * pivotPoint);

    const glm::vec2 cornerA = placement.Apply(rect.min);
    const glm::vec2 cornerB = placement.Apply(rect.max);
    GuiNode node;
    node.object = &object;
    // A negative scale swaps the corners, and Contains rejects a rectangle whose min is above its
    // max, so they are put back in order.
    node.rect = {glm::min(cornerA, cornerB), glm::max(cornerA, cornerB)};
    node.scale = placement.scale;
    nodes.push_back(node);

    // Children get the unscaled `rect`, because `placement` already holds the scale; passing
    // node.rect would apply it twice.
    LayoutChildren(object, rect, placement, nodes);
}

void LayoutChildren(const GameObject& parent, const GuiRect& parentRect,
                    const Placement& parentPlacement, std::vector<GuiNode>& nodes) {
    for (int i = 0; i < parent.ChildCount(); ++i)
        LayoutObject(*parent.GetChild(i), parentRect, parentPlacement, nodes);
}

}  // namespace

bool GuiRect::Contains(glm::vec2 point) const {
    // The point tests alone would accept the one point that an object scaled to zero shrinks to.
    return max.x > min.x && max.y > min.y && point.x >= min.x && point.x <= max.x &&
           point.y >= min.y && point.y <= max.y;
}

const GuiNode* GuiLayout::Find(const GameObject& object) const {
    for (const GuiNode& node : nodes) {
        if (node.object == &object)
            return &node;
    }
    return nullptr;
}

const GuiLayout& CurrentLayout(const Scene& scene, glm::vec2 screenSize) {
    return GuiCanvases::Of(scene.GetEngine()).Layout(screenSize);
}

GuiLayout LayoutGui(const Scene& scene, glm::vec2 screenSize) {
    return CurrentLayout(scene, screenSize);
}

void LayoutGui(const Scene& scene, glm::vec2 screenSize, GuiLayout& layout) {
    layout = CurrentLayout(scene, screenSize);
}

void LayoutCanvas(GameObject& canvas, glm::vec2 canvasSize, std::vector<GuiNode>& nodes) {
    nodes.clear();
    const GuiRect canvasRect{glm::vec2(0.0f), canvasSize};
    GuiNode root;
    // The canvas object's own local scale is not read: its node and its children start from scale
    // 1.
    root.object = &canvas;
    root.rect = canvasRect;
    nodes.push_back(root);
    LayoutChildren(canvas, canvasRect, Placement{}, nodes);
}

std::optional<glm::vec2> ScreenCenterOf(const GameObject& object) {
    if (!object.ActiveInHierarchy())
        return std::nullopt;
    Scene& scene = object.GetScene();
    const GuiLayout& layout = CurrentLayout(scene, scene.GetEngine().backend().ScreenSize());
    const GuiNode* node = layout.Find(object);
    if (node == nullptr)
        return std::nullopt;
    return layout.CanvasToScreen(node->rect.Center());
}

}  // namespace engine::gui
