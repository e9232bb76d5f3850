/*
 * Stores a GUI object's placement values and reports a layout change to its game object after a
 * setter, a template read, its arrival or its removal. The rectangle itself is not computed here.
 */
#include "engine/gui/RectTransform.h"

#include "engine/assets/FieldReader.h"
#include "engine/scene/GameObject.h"

namespace engine::gui {

void RectTransform::Changed() {
    gameObject().NoteLayoutChange();
}

void RectTransform::SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    Changed();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    pivot_ = pivot;
    Changed();
}

void RectTransform::SetPosition(glm::vec2 position) {
    position_ = position;
    Changed();
}

void RectTransform::SetSize(glm::vec2 size) {
    size_ = size;
    Changed();
}

void RectTransform::ReadFields(const FieldReader& fields) {
    fields.Read("anchorMin", anchorMin_);
    fields.Read("anchorMax", anchorMax_);
    // Later fields override earlier ones: a single anchor replaces both corners, and stretch
    // replaces the anchors and zeroes the size. Because "size" is read after that, stretch with a
    // size of [-40, -40] in a 400 by 300 parent gives 360 by 260.
    if (fields.Has("anchor")) {
        glm::vec2 anchor = anchorMin_;
        fields.Read("anchor", anchor);
        anchorMin_ = anchorMax_ = anchor;
    }
    bool stretch = false;
    fields.Read("stretch", stretch);
    if (stretch) {
        anchorMin_ = {0.0f, 0.0f};
        anchorMax_ = {1.0f, 1.0f};
        size_ = {0.0f, 0.0f};
    }
    fields.Read("pivot", pivot_);
    fields.Read("position", position_);
    fields.Read("size", size_);
    Changed();
}

// Its arrival and its leaving change the rectangle of its object too.
void RectTransform::Awake() {
    Changed();
}

void RectTransform::OnDestroy() {
    Changed();
}

}  // namespace engine::gui
