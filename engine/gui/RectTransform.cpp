#include "engine/gui/RectTransform.h"

#include "engine/assets/FieldReader.h"

namespace engine::gui {

void RectTransform::ReadFields(const FieldReader& fields) {
    fields.Read("anchorMin", anchorMin);
    fields.Read("anchorMax", anchorMax);
    if (fields.Has("anchor")) {
        glm::vec2 anchor = anchorMin;
        fields.Read("anchor", anchor);
        anchorMin = anchorMax = anchor;
    }
    bool stretch = false;
    fields.Read("stretch", stretch);
    if (stretch) {
        anchorMin = {0.0f, 0.0f};
        anchorMax = {1.0f, 1.0f};
        size = {0.0f, 0.0f};
    }
    fields.Read("pivot", pivot);
    fields.Read("position", position);
    fields.Read("size", size);
}

}  // namespace engine::gui
