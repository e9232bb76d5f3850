// Line breaks at words: as few lines as filling each in turn, those lines as even as they can
// be, ending a line where a sentence ends when it can, so a short closing phrase stays whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/LineBreaking.h"

namespace {

using engine::gui::BreakLines;
using engine::gui::WordBox;

constexpr int kByteWidth = 10;  // every byte of text is 10 units wide

// The text's words with their trailing blanks, as the text drawer splits them.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n')
            ++end;
        while (end < text.size() && text[end] == ' ')
            ++end;
        if (end < text.size() && text[end] == '\n')
            ++end;
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

std::vector<std::string> Lines(const std::string& text, int wrapWidth) {
    const std::vector<std::string> words = Words(text);
    std::vector<WordBox> boxes;
    for (const std::string& word : words) {
        std::string trimmed = word;
        const bool breakAfter = !trimmed.empty() && trimmed.back() == '\n';
        if (breakAfter)
            trimmed.pop_back();
        const std::size_t withBlanks = trimmed.size();
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        boxes.push_back({static_cast<int>(withBlanks) * kByteWidth,
                         static_cast<int>(trimmed.size()) * kByteWidth, breakAfter,
                         engine::gui::EndsSentence(trimmed.data(), trimmed.size())});
    }
    const std::vector<std::size_t> starts = BreakLines(boxes, wrapWidth);
    std::vector<std::string> lines;
    for (std::size_t l = 0; l < starts.size(); ++l) {
        const std::size_t end = l + 1 < starts.size() ? starts[l + 1] : words.size();
        std::string line;
        for (std::size_t i = starts[l]; i < end; ++i)
            line += words[i];
        while (!line.empty() && (line.back() == ' ' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(LineBreakingTest, AShortClosingPhraseStaysOnOneLine) {
    struct Case {
        const char* text;
        int wrapWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Filling each line in turn would leave "done!" and "hecho!" alone.
        {"Everyone is safe. Well done!", 230, {"Everyone is safe.", "Well done!"}},
        {"Todos están a salvo. ¡Bien hecho!", 290, {"Todos están a salvo.", "¡Bien hecho!"}},
        // Without a sentence end the two lines come out even.
        {"Hold to grow the ladder and let go", 300, {"Hold to grow the", "ladder and let go"}},
        // What fits stays on one line; a "\n" always breaks; a word too wide stands alone.
        {"Everyone is safe.", 230, {"Everyone is safe."}},
        {"Stage clear!\nWell done", 1000, {"Stage clear!", "Well done"}},
        {"a Supercalifragilistic b", 100, {"a", "Supercalifragilistic", "b"}},
        {"", 100, {""}},
        {"No wrap width keeps one line", 0, {"No wrap width keeps one line"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text, c.wrapWidth), c.lines) << c.text;
}

TEST(LineBreakingTest, NeverMoreLinesThanFillingEachInTurnAndEveryLineFits) {
    const std::string text =
        "Hold to grow the ladder, let go to drop it across. People are waiting on the "
        "rooftops! Come back and rescue them.";
    for (int wrapWidth = 120; wrapWidth <= 600; wrapWidth += 10) {
        // Filling each line in turn, by hand.
        std::size_t greedy = 1;
        int used = 0;
        for (const std::string& word : Words(text)) {
            const int trimmed = static_cast<int>(word.find_last_not_of(' ') + 1) * kByteWidth;
            if (used > 0 && used + trimmed > wrapWidth) {
                ++greedy;
                used = 0;
            }
            used += static_cast<int>(word.size()) * kByteWidth;
        }
        const std::vector<std::string> lines = Lines(text, wrapWidth);
        EXPECT_EQ(lines.size(), greedy) << wrapWidth;
        for (const std::string& line : lines)
            EXPECT_LE(static_cast<int>(line.size()) * kByteWidth, wrapWidth) << line;
    }
}

}  // namespace
