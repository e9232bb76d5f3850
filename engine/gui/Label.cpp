/*
 * Reads a label's text and hands the same fields to its style.
 */
#include "engine/gui/Label.h"

#include "engine/assets/FieldReader.h"

namespace engine::gui {

void Label::ReadFields(const FieldReader& fields) {
    fields.Read("text", text_);
    style_.Read(fields);
}

}  // namespace engine::gui
