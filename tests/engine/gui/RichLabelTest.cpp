// The rich-text tag set: bold, colour, size, nesting, and malformed markup shown as written.

#include <gtest/gtest.h>

#include "engine/gui/RichLabel.h"

namespace {

using engine::gui::ParseRichText;
using engine::gui::TextRun;
using engine::gui::TextStyle;

// Feeds markup strings to ParseRichText and compares the returned runs with runs built by Styled,
// whose defaults (not bold, white, size 48) have to match a default TextStyle, the base style of
// the parses here. Well-formed markup must leave the problem string empty; malformed markup must
// fill it and keep a '<' in the shown text. The last test goes through RichLabel, which must give
// back both the markup and the text without tags.
TextRun Styled(std::string text, bool bold = false, glm::vec4 color = glm::vec4(1.0f),
               float size = 48.0f) {
    return TextRun{std::move(text), bold, color, size};
}

TEST(RichTextTest, TagsSplitTheTextIntoStyledRuns) {
    const glm::vec4 red{1, 0, 0, 1};
    const glm::vec4 green{0, 1, 0, 1};
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // A closing tag brings back the style around it: after the inner green ends, z is red again.
    // An open b tag runs to the end without a problem, "<3" and the unknown i tag stay text in a
    // single run, and empty markup gives no runs.
    const Case cases[] = {
        {"plain", {Styled("plain")}},
        {"a <b>bold</b> word", {Styled("a "), Styled("bold", true), Styled(" word")}},
        {"<color=#FF0000>red <size=80>big</size></color>",
         {Styled("red ", false, red), Styled("big", false, red, 80)}},
        {"<color=#F00>x<color=\"#00FF00\">y</color>z</color>",
         {Styled("x", false, red), Styled("y", false, green), Styled("z", false, red)}},
        {"<b>open to the end", {Styled("open to the end", true)}},
        {"<3 and <i>x</i>", {Styled("<3 and <i>x</i>")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(ParseRichText(c.markup, TextStyle{}, &problem), c.runs) << c.markup;
        EXPECT_TRUE(problem.empty()) << c.markup << ": " << problem;
    }
}

TEST(RichTextTest, MalformedTagsAreShownAsWrittenAndReported) {
    const char* cases[] = {"<color=#XYZ>x</color>", "x</b>", "<size=0>x</size>",
                           "<size=big>x</size>"};
    for (const char* markup : cases) {
        std::string problem;
        std::string shown;
        for (const TextRun& run : ParseRichText(markup, TextStyle{}, &problem))
            shown += run.text;
        EXPECT_FALSE(problem.empty()) << markup;
        EXPECT_NE(shown.find('<'), std::string::npos) << markup;
    }
}

TEST(RichTextTest, TheLabelsPlainTextDropsTheTags) {
    engine::gui::RichLabel label;
    label.SetText("<b>12</b> <color=#FFD84A>coins</color>");
    EXPECT_EQ(label.PlainText(), "12 coins");
    EXPECT_EQ(label.Text(), "<b>12</b> <color=#FFD84A>coins</color>");
}

}  // namespace
