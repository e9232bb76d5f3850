#pragma once
// A filled shape that fills its object's rectangle: a plain rectangle, a rectangle with
// rounded corners, or a circle (an ellipse in a non-square rectangle) for round buttons.
// Decoration only: an image never blocks a press (buttons and blocking panels do).
//
// Template fields (all optional):
//   "color":        "#RRGGBB(AA)" or [r, g, b(, a)]; default opaque white
//   "shape":        "rect" (default), "rounded" or "circle"
//   "cornerRadius": corner radius of "rounded", in canvas units; default 24

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::gui {

enum class ImageShape { Rect, Rounded, Circle };

class Image final : public Component {
public:
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    ImageShape Shape() const { return shape_; }
    void SetShape(ImageShape shape) { shape_ = shape; }
    float CornerRadius() const { return cornerRadius_; }

    void ReadFields(const FieldReader& fields) override;

private:
    glm::vec4 color_{1.0f};
    ImageShape shape_ = ImageShape::Rect;
    float cornerRadius_ = 24.0f;
};

}  // namespace engine::gui
