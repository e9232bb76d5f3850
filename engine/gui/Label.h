#pragma once
// A plain text label: the text is drawn as it is, in one style (TextStyle.h), inside its
// object's rectangle. Labels never block a press. The renderer draws the text; this
// component is only its data.
//
// Template fields: "text" (default empty) and the TextStyle fields.

#include <string>
#include <string_view>

#include "engine/gui/TextStyle.h"
#include "engine/scene/Component.h"

namespace engine::gui {

class Label final : public Component {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text) { text_ = text; }
    const TextStyle& Style() const { return style_; }
    TextStyle& Style() { return style_; }

    void ReadFields(const FieldReader& fields) override;
    const std::string* DisplayedText() const override { return &text_; }

private:
    std::string text_;
    TextStyle style_;
};

}  // namespace engine::gui
