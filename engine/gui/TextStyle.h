#pragma once
// The look shared by the plain and the rich-text label: font size, colour, weight, and the
// alignment of the text in its object's rectangle. Text wraps at the rectangle's width when
// `wrap` is set; lines that do not fit vertically overflow (nothing is clipped).
//
// Template fields read by both labels (all optional):
//   "fontSize": text height in canvas units; default 48
//   "color":    "#RRGGBB(AA)" or [r, g, b(, a)]; default opaque white
//   "bold":     default false
//   "align":    "left", "center" (default) or "right"
//   "valign":   "top", "middle" (default) or "bottom"
//   "wrap":     default true

#include <glm/glm.hpp>

namespace engine {
class FieldReader;
}

namespace engine::gui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 48.0f;
    glm::vec4 color{1.0f};
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::Center;
    VerticalAlign valign = VerticalAlign::Middle;
    bool wrap = true;

    void Read(const FieldReader& fields);
};

}  // namespace engine::gui
