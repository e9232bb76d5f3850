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

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 size{100.0f, 100.0f};

    void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine::gui
