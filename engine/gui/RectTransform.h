#pragma once
// Placement of a GUI object inside its parent's rectangle, in canvas units (see Canvas.h).
//
// The anchors are fractions of the parent's rectangle: anchorMin and anchorMax give the
// corners of the anchor area (equal anchors pin the object to one point of the parent, 0..1
// anchors stretch it with the parent). The object's size is the anchor area's size plus
// `size`; its pivot (a fraction of its own rectangle) sits at the anchor area's point at the
// same fraction, moved by `position`. The object's local scale (Transform) scales it around
// its pivot, and the scales of its parents compound; the Transform's position and rotation
// are not used on the canvas.
//
// Template fields (all optional):
//   "anchorMin": [x, y]   default [0.5, 0.5]
//   "anchorMax": [x, y]   default [0.5, 0.5]
//   "anchor":    [x, y]   sets anchorMin and anchorMax to the same point
//   "stretch":   true     anchors [0, 0] .. [1, 1] (fill the parent; `size` then insets it)
//   "pivot":     [x, y]   default [0.5, 0.5]
//   "position":  [x, y]   offset of the pivot from its anchor point; default [0, 0]
//   "size":      [w, h]   added to the anchor area's size; default [100, 100]

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::gui {

// Its values change through the setters, which tell the canvas above that its layout moved.
class RectTransform final : public Component {
public:
    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 Pivot() const { return pivot_; }
    glm::vec2 Position() const { return position_; }
    glm::vec2 Size() const { return size_; }
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax);
    void SetPivot(glm::vec2 pivot);
    void SetPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);

    void ReadFields(const FieldReader& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void Changed();

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 position_{0.0f, 0.0f};
    glm::vec2 size_{100.0f, 100.0f};
};

}  // namespace engine::gui
