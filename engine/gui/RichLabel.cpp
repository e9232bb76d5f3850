/*
 * Turns marked-up text into styled runs and caches them in the label. ParseRichText walks the
 * markup from one "<" to the next, keeps a list of the tags still open, and gives each stretch of
 * text the style which that list yields on top of the base style. Text that is no valid tag goes
 * through the same path, so no character is lost. The label parses only when its runs are asked
 * for, and changes to its text or style merely mark the cache as stale.
 */
#include "engine/gui/RichLabel.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/FieldReader.h"
#include "engine/platform/Log.h"

namespace engine::gui {

namespace {

enum class TagKind { Bold, Color, Size };

struct OpenTag {
    TagKind kind;
    glm::vec4 color{1.0f};
    float size = 0.0f;
};

struct ParsedTag {
    bool closing = false;
    TagKind kind = TagKind::Bold;
    glm::vec4 color{1.0f};
    float size = 0.0f;
};

// NotATag and Malformed both end up as visible text, but only Malformed is reported, and it
// consumes the whole tag while NotATag consumes just the "<".
enum class TagResult { NotATag, Tag, Malformed };

// Removes one pair of matching quotes. The length check keeps a lone quote character from counting
// as both ends; mismatched quotes stay and become part of the value.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Reads the inside of "<...>". Names it does not know are not tags at all.
TagResult ReadTag(std::string_view inside, ParsedTag& tag) {
    tag.closing = !inside.empty() && inside.front() == '/';
    if (tag.closing)
        inside.remove_prefix(1);
    const std::size_t equals = inside.find('=');
    const std::string_view name = inside.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : Unquote(inside.substr(equals + 1));
    // Names must match exactly, so "B" or " b" is not a tag. Bold takes no value, opening or
    // closing, hence "b=1" is malformed.
    if (name == "b") {
        tag.kind = TagKind::Bold;
        return equals == std::string_view::npos ? TagResult::Tag : TagResult::Malformed;
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        if (tag.closing)
            return equals == std::string_view::npos ? TagResult::Tag : TagResult::Malformed;
        return ParseHtmlColor(value, tag.color) ? TagResult::Tag : TagResult::Malformed;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing)
            return equals == std::string_view::npos ? TagResult::Tag : TagResult::Malformed;
        // strtof needs a terminated string, which a view into the markup is not. The end pointer
        // must reach the last character, so "20px" is refused, as are "inf", zero and negative
        // sizes.
        const std::string number(value);
        char* end = nullptr;
        const float size = number.empty() ? 0.0f : std::strtof(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(size) ||
            size <= 0.0f)
            return TagResult::Malformed;
        tag.size = size;
        return TagResult::Tag;
    }
    return TagResult::NotATag;
}

// Applies the open tags from oldest to newest, so the innermost colour or size wins and closing it
// brings back the enclosing one. Sizes are absolute: 30 inside 60 gives 30. Bold can only be
// switched on, so a bold base style stays bold throughout.
TextRun StyleOf(const std::vector<OpenTag>& open, const TextStyle& base) {
    TextRun run;
    run.bold = base.bold;
    run.color = base.color;
    run.fontSize = base.fontSize;
    for (const OpenTag& tag : open) {
        switch (tag.kind) {
            case TagKind::Bold:
                run.bold = true;
                break;
            case TagKind::Color:
                run.color = tag.color;
                break;
            case TagKind::Size:
                run.fontSize = tag.size;
                break;
        }
    }
    return run;
}

// Extends the last run when the style is the same, which rejoins text that the parser hands over
// in pieces: "a ", "<" and "3 b" become one run. Empty pieces add nothing, so an empty pair of
// tags leaves no run.
void Append(std::vector<TextRun>& runs, const TextRun& style, std::string_view text) {
    if (text.empty())
        return;
    if (!runs.empty() && runs.back().bold == style.bold && runs.back().color == style.color &&
        runs.back().fontSize == style.fontSize) {
        runs.back().text += text;
        return;
    }
    TextRun run = style;
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base,
                                   std::string* problem) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> open;
    std::size_t at = 0;
    while (at < markup.size()) {
        const std::size_t tagStart = markup.find('<', at);
        if (tagStart == std::string_view::npos) {
            Append(runs, StyleOf(open, base), markup.substr(at));
            break;
        }
        Append(runs, StyleOf(open, base), markup.substr(at, tagStart - at));
        const std::size_t tagEnd = markup.find('>', tagStart + 1);
        // Without a ">" ahead there can be no further tag, so the rest is taken literally and no
        // problem is reported.
        if (tagEnd == std::string_view::npos) {
            Append(runs, StyleOf(open, base), markup.substr(tagStart));
            break;
        }
        const std::string_view whole = markup.substr(tagStart, tagEnd - tagStart + 1);
        ParsedTag tag;
        TagResult result = ReadTag(markup.substr(tagStart + 1, tagEnd - tagStart - 1), tag);
        if (result == TagResult::Tag && tag.closing) {
            // A closing tag ends the latest open tag of its kind.
            auto match = open.rend();
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (it->kind == tag.kind) {
                    match = it;
                    break;
                }
            }
            if (match == open.rend()) {
                result = TagResult::Malformed;
            } else {
                // base() of a reverse iterator points one past its element, so the iterator is
                // advanced once to erase the match itself. With bold, colour, bold open, closing
                // the colour removes index 1 and both bolds stay open; tags may therefore close
                // out of order.
                open.erase(std::next(match).base());
            }
        } else if (result == TagResult::Tag) {
            open.push_back(OpenTag{tag.kind, tag.color, tag.size});
        }
        // A stray "<" pairs with the next ">" even if that ends a later tag. The inside may then
        // read "3 <b", an unknown name, so the scan resumes one character on and finds the b tag.
        if (result == TagResult::NotATag) {
            // Only the "<" is literal; what follows may still hold a real tag.
            Append(runs, StyleOf(open, base), "<");
            at = tagStart + 1;
            continue;
        }
        if (result == TagResult::Malformed) {
            // Only the first problem is kept, so the caller's string must be empty on entry for
            // anything to be recorded.
            if (problem != nullptr && problem->empty())
                *problem = fmt::format("bad tag \"{}\"", whole);
            Append(runs, StyleOf(open, base), whole);
        }
        at = tagEnd + 1;
    }
    return runs;
}

void RichLabel::SetText(std::string_view text) {
    // Setting the same text again keeps the cached runs and does not repeat a warning about a bad
    // tag.
    if (text == text_)
        return;
    text_ = text;
    parsed_ = false;
}

void RichLabel::SetStyle(const TextStyle& style) {
    style_ = style;
    parsed_ = false;
}

// The returned reference is to the cache, whose contents are replaced by the first call after a
// change of text or style. The base style is baked into the runs, which is why a new style also
// needs a new parse.
const std::vector<TextRun>& RichLabel::Runs() const {
    if (!parsed_) {
        std::string problem;
        runs_ = ParseRichText(text_, style_, &problem);
        parsed_ = true;
        if (!problem.empty())
            LogWarning(fmt::format("Rich text \"{}\": {}, shown as written", text_, problem));
    }
    return runs_;
}

std::string RichLabel::PlainText() const {
    std::string plain;
    for (const TextRun& run : Runs())
        plain += run.text;
    return plain;
}

void RichLabel::ReadFields(const FieldReader& fields) {
    fields.Read("text", text_);
    style_.Read(fields);
    // The fields are written directly, past the setters, so the cache has to be invalidated here.
    parsed_ = false;
}

}  // namespace engine::gui
