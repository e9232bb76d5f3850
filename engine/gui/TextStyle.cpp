/*
 * Reads a label's style from template fields on top of the values it already holds. The two
 * alignments arrive as names and are matched exactly; an unknown name is reported and leaves the
 * alignment as it was, while an absent or empty one is passed over silently.
 */
#include "engine/gui/TextStyle.h"

#include <string>

#include "engine/assets/FieldReader.h"

namespace engine::gui {

void TextStyle::Read(const FieldReader& fields) {
    fields.Read("fontSize", fontSize);
    fields.ReadColor("color", color);
    fields.Read("bold", bold);
    fields.Read("wrap", wrap);
    std::string name;
    fields.Read("align", name);
    if (name == "left") {
        align = HorizontalAlign::Left;
    } else if (name == "center") {
        align = HorizontalAlign::Center;
    } else if (name == "right") {
        align = HorizontalAlign::Right;
    } else if (!name.empty()) {
        fields.ReportBadField("align", "is not \"left\", \"center\" or \"right\"");
    }
    // The string is shared by both alignments. Without clearing it, "left" from "align" would
    // still be there when "valign" is absent and would be reported as a bad vertical alignment.
    name.clear();
    fields.Read("valign", name);
    if (name == "top") {
        valign = VerticalAlign::Top;
    } else if (name == "middle") {
        valign = VerticalAlign::Middle;
    } else if (name == "bottom") {
        valign = VerticalAlign::Bottom;
    } else if (!name.empty()) {
        fields.ReportBadField("valign", "is not \"top\", \"middle\" or \"bottom\"");
    }
}

}  // namespace engine::gui
