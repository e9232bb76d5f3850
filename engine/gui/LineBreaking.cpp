#include "engine/gui/LineBreaking.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace engine::gui {
namespace {

constexpr std::int64_t kUnreachable = std::numeric_limits<std::int64_t>::max();

// The width of words [first, last) on one line: the last one measured without its blanks.
std::int64_t LineWidth(const std::vector<WordBox>& words, std::size_t first, std::size_t last) {
    std::int64_t width = 0;
    for (std::size_t i = first; i + 1 < last; ++i)
        width += words[i].width;
    return width + words[last - 1].trimmedWidth;
}

// How many lines filling each line in turn gives words [first, last).
std::size_t GreedyLineCount(const std::vector<WordBox>& words, std::size_t first, std::size_t last,
                            int wrapWidth) {
    std::size_t lines = 1;
    std::size_t lineStart = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (LineWidth(words, lineStart, i + 1) > wrapWidth) {
            ++lines;
            lineStart = i;
        }
    }
    return lines;
}

// The breaks of one paragraph, words [first, last), in `lines` lines: the least sum of the
// squared room left on each line, less a bonus for each line that ends a sentence. A line
// wider than the wrap width is allowed only when it is one word.
void BreakParagraph(const std::vector<WordBox>& words, std::size_t first, std::size_t last,
                    int wrapWidth, std::size_t lines, std::vector<std::size_t>& starts) {
    const std::size_t count = last - first;
    const std::int64_t width = wrapWidth;
    const std::int64_t sentenceBonus = (width / 2) * (width / 2);
    // best[k][j]: least cost of the first j words in k lines; from[k][j]: where line k starts.
    std::vector<std::vector<std::int64_t>> best(lines + 1,
                                                std::vector<std::int64_t>(count + 1, kUnreachable));
    std::vector<std::vector<std::size_t>> from(lines + 1, std::vector<std::size_t>(count + 1, 0));
    best[0][0] = 0;
    for (std::size_t k = 1; k <= lines; ++k) {
        for (std::size_t j = 1; j <= count; ++j) {
            for (std::size_t i = j; i-- > 0;) {
                if (best[k - 1][i] == kUnreachable)
                    continue;
                const std::int64_t lineWidth = LineWidth(words, first + i, first + j);
                if (lineWidth > width && j - i > 1)
                    break;  // longer lines starting earlier only get wider
                const std::int64_t room = lineWidth > width ? 0 : width - lineWidth;
                std::int64_t cost = best[k - 1][i] + room * room;
                if (j < count && words[first + j - 1].endsSentence)
                    cost -= sentenceBonus;
                if (cost < best[k][j]) {
                    best[k][j] = cost;
                    from[k][j] = i;
                }
            }
        }
    }
    std::vector<std::size_t> paragraph(lines);
    std::size_t j = count;
    for (std::size_t k = lines; k > 0; --k) {
        paragraph[k - 1] = first + from[k][j];
        j = from[k][j];
    }
    starts.insert(starts.end(), paragraph.begin(), paragraph.end());
}

}  // namespace

bool EndsSentence(const char* word, std::size_t length) {
    std::string_view text(word, length);
    while (!text.empty() && (text.back() == '"' || text.back() == '\'' || text.back() == ')'))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    const char last = text.back();
    if (last == '.' || last == '!' || last == '?')
        return true;
    return text.size() >= 3 && text.substr(text.size() - 3) == "\xE2\x80\xA6";  // "…"
}

std::vector<std::size_t> BreakLines(const std::vector<WordBox>& words, int wrapWidth) {
    std::vector<std::size_t> starts;
    std::size_t first = 0;
    while (first < words.size() || starts.empty()) {
        std::size_t last = first;
        while (last < words.size() && !words[last].breakAfter)
            ++last;
        if (last < words.size())
            ++last;  // the word before the "\n" ends this paragraph
        if (last == first) {
            starts.push_back(first);
            break;
        }
        const std::size_t lines =
            wrapWidth > 0 ? GreedyLineCount(words, first, last, wrapWidth) : 1;
        if (lines == 1)
            starts.push_back(first);
        else
            BreakParagraph(words, first, last, wrapWidth, lines, starts);
        first = last;
    }
    return starts;
}

}  // namespace engine::gui
