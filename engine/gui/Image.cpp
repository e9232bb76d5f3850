/*
 * Fills an image's colour, shape and corner radius from its template fields.
 */
#include "engine/gui/Image.h"

#include <string>

#include "engine/assets/FieldReader.h"

namespace engine::gui {

void Image::ReadFields(const FieldReader& fields) {
    fields.ReadColor("color", color_);
    std::string shape;
    fields.Read("shape", shape);
    if (shape == "rect") {
        shape_ = ImageShape::Rect;
    } else if (shape == "rounded") {
        shape_ = ImageShape::Rounded;
    } else if (shape == "circle") {
        shape_ = ImageShape::Circle;
    } else if (!shape.empty()) {
        // An unknown name is reported and shape_ keeps its earlier value, as it does when no name
        // was read.
        fields.ReportBadField("shape", "is not \"rect\", \"rounded\" or \"circle\"");
    }
    fields.Read("cornerRadius", cornerRadius_);
}

}  // namespace engine::gui
