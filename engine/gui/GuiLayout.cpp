#include "engine/gui/GuiLayout.h"

#include <algorithm>

#include "engine/Engine.h"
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
    if (!object.ActiveSelf())
        return;
    GuiRect rect = parentRect;
    glm::vec2 pivotPoint = parentRect.Center();
    if (const auto* layout = object.GetComponent<RectTransform>()) {
        const glm::vec2 parentSize = parentRect.Size();
        const glm::vec2 anchorLow = parentRect.min + layout->anchorMin * parentSize;
        const glm::vec2 anchorHigh = parentRect.min + layout->anchorMax * parentSize;
        const glm::vec2 size = (anchorHigh - anchorLow) + layout->size;
        pivotPoint = anchorLow + (anchorHigh - anchorLow) * layout->pivot + layout->position;
        rect.min = pivotPoint - layout->pivot * size;
        rect.max = rect.min + size;
    }
    // The object's own scale works around its pivot.
    const glm::vec3 localScale = object.transform().LocalScale();
    const glm::vec2 scale(localScale.x, localScale.y);
    Placement placement;
    placement.scale = parentPlacement.scale * scale;
    placement.offset = parentPlacement.Apply(pivotPoint - scale * pivotPoint);

    const glm::vec2 cornerA = placement.Apply(rect.min);
    const glm::vec2 cornerB = placement.Apply(rect.max);
    GuiNode node;
    node.object = &object;
    node.rect = {glm::min(cornerA, cornerB), glm::max(cornerA, cornerB)};
    node.scale = placement.scale;
    nodes.push_back(node);

    LayoutChildren(object, rect, placement, nodes);
}

void LayoutChildren(const GameObject& parent, const GuiRect& parentRect,
                    const Placement& parentPlacement, std::vector<GuiNode>& nodes) {
    for (int i = 0; i < parent.ChildCount(); ++i)
        LayoutObject(*parent.GetChild(i), parentRect, parentPlacement, nodes);
}

// Canvases in scene order; a canvas inside another canvas is laid out as part of it.
void FindCanvases(GameObject& object, std::vector<GameObject*>& canvases) {
    if (!object.ActiveSelf())
        return;
    if (object.GetComponent<Canvas>() != nullptr) {
        canvases.push_back(&object);
        return;
    }
    for (int i = 0; i < object.ChildCount(); ++i)
        FindCanvases(*object.GetChild(i), canvases);
}

}  // namespace

bool GuiRect::Contains(glm::vec2 point) const {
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

GuiLayout LayoutGui(const Scene& scene, glm::vec2 screenSize) {
    GuiLayout layout;
    LayoutGui(scene, screenSize, layout);
    return layout;
}

void LayoutGui(const Scene& scene, glm::vec2 screenSize, GuiLayout& layout) {
    layout.scaling = ScaleForScreen(screenSize);
    layout.nodes.clear();
    layout.canvases.clear();
    for (int i = 0; i < scene.RootCount(); ++i)
        FindCanvases(*scene.GetRoot(i), layout.canvases);
    const GuiRect canvasRect{glm::vec2(0.0f), layout.scaling.canvasSize};
    for (GameObject* canvas : layout.canvases) {
        GuiNode root;
        root.object = canvas;
        root.rect = canvasRect;
        layout.nodes.push_back(root);
        LayoutChildren(*canvas, canvasRect, Placement{}, layout.nodes);
    }
}

std::optional<glm::vec2> ScreenCenterOf(const GameObject& object) {
    if (!object.ActiveInHierarchy())
        return std::nullopt;
    Scene& scene = object.GetScene();
    const GuiLayout layout = LayoutGui(scene, scene.GetEngine().backend().ScreenSize());
    const GuiNode* node = layout.Find(object);
    if (node == nullptr)
        return std::nullopt;
    return layout.CanvasToScreen(node->rect.Center());
}

}  // namespace engine::gui
