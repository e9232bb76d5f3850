#pragma once
// A rich-text label: text with a small set of inline tags, drawn inside its object's
// rectangle. Labels never block a press.
//
//   <b>bold</b>   <color=#RRGGBB(AA)>coloured</color>   <size=N>N canvas units high</size>
//
// Tags nest. A tag left open runs to the end of the text. Anything else that looks like a tag
// ("<3", "<i>") is shown as written. A tag with a bad value or a closing tag that closes
// nothing is shown as written, and logged once per text.
//
// Template fields: "text" (default empty) and the TextStyle fields, which give the style of
// untagged text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/TextStyle.h"
#include "engine/scene/Component.h"

namespace engine::gui {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    glm::vec4 color{1.0f};
    float fontSize = 48.0f;

    bool operator==(const TextRun&) const = default;
};

// Splits marked-up text into runs, starting from the base style. Adjacent runs of the same
// style are merged. `problem` receives a description of the first malformed tag, if any.
std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base,
                                   std::string* problem = nullptr);

class RichLabel final : public Component {
public:
    // The text as written, tags included.
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    // The text split into styled runs, parsed when the text or the style changes.
    const std::vector<TextRun>& Runs() const;
    // The text without its tags.
    std::string PlainText() const;

    const TextStyle& Style() const { return style_; }
    void SetStyle(const TextStyle& style);

    void ReadFields(const FieldReader& fields) override;
    const std::string* DisplayedText() const override { return &text_; }

private:
    std::string text_;
    TextStyle style_;
    mutable std::vector<TextRun> runs_;
    mutable bool parsed_ = false;
};

}  // namespace engine::gui
