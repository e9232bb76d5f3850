/*
 * Loads whether the panel blocks presses from its template fields.
 */
#include "engine/gui/Panel.h"

#include "engine/assets/FieldReader.h"

namespace engine::gui {

void Panel::ReadFields(const FieldReader& fields) {
    fields.Read("blocking", blocking_);
}

}  // namespace engine::gui
