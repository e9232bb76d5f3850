#pragma once
// Where a label's text breaks into lines: at words, never inside one. A paragraph takes as
// few lines as filling each line in turn would give, and within that count the breaks are
// chosen so that the lines come out as even as they can, preferring to end a line where a
// sentence ends. So "Everyone is safe. Well done!" in a box a little too narrow for it reads
// "Everyone is safe." over "Well done!", and never leaves "done!" alone on a second line.

#include <cstddef>
#include <vector>

namespace engine::gui {

// One word with the blanks that follow it, as measured by whoever draws the text.
struct WordBox {
    int width = 0;            // with its trailing blanks
    int trimmedWidth = 0;     // without them, as it is measured at the end of a line
    bool breakAfter = false;  // a "\n" follows: the line ends here
    bool endsSentence = false;
};

// Whether a word (its trailing blanks removed) closes a sentence: it ends in ".", "!", "?" or
// "…", possibly followed by closing quotes or brackets.
bool EndsSentence(const char* word, std::size_t length);

// The index of the first word of each line, the first line starting at 0. A wrap width of 0
// or less breaks only after the words marked breakAfter. A word wider than the wrap width
// stands on a line of its own.
std::vector<std::size_t> BreakLines(const std::vector<WordBox>& words, int wrapWidth);

}  // namespace engine::gui
