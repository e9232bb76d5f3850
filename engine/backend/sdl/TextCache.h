#pragma once
// Text pictures for the GUI, drawn with SDL2_ttf in DejaVu Sans (regular and bold, found at
// run time; one open font of each, set to the size each word needs) and kept as OpenGL
// textures, one per label. A label's picture is drawn again only
// when what it shows changes (its text, size, style or wrap width); entries of destroyed
// labels, and of labels not drawn for a while, are dropped.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gui/RichLabel.h"
#include "engine/scene/Handle.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
};

// Runs are gui::TextRun: text in one style, its font size in canvas units. Colours are baked
// into the picture; a plain label is drawn white and tinted when drawn, so a colour change
// costs nothing.
using gui::TextRun;

enum class TextAlign { Left, Center, Right };

struct TextLayout {
    float pixelsPerUnit = 1.0f;  // font sizes are canvas units
    int wrapWidth = 0;           // pixels; 0: lines break only at "\n"
    TextAlign align = TextAlign::Center;
};

struct TextImage {
    std::uint32_t texture = 0;
    glm::ivec2 size{0};  // pixels; 0 x 0 for empty text
};

class TextCache {
public:
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // DejaVuSans.ttf and DejaVuSans-Bold.ttf in `preferred` (when given) or the usual system
    // font folders; nothing, with what is missing and how to get it in `error`.
    static std::optional<FontFiles> FindFonts(const std::filesystem::path& preferred,
                                              std::string* error);
    // Needs TTF_Init. False (with the reason) when a font file cannot be opened.
    bool Open(const FontFiles& fonts, std::string* error);

    // The picture of `label`'s text; drawn again only when the runs or the layout changed.
    // Needs a current OpenGL context.
    const TextImage& Get(const Trackable& label, const std::vector<TextRun>& runs,
                         const TextLayout& layout);
    // Drops the pictures of destroyed labels and of labels unused for `idleFrames` calls.
    void EndFrame(int idleFrames = 300);

    // How many pictures have been drawn so far (a steady GUI draws none).
    std::int64_t RenderCount() const { return renderCount_; }
    std::size_t EntryCount() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<void> token;
        std::vector<TextRun> runs;
        TextLayout layout;
        TextImage image;
        int idle = 0;
    };

    // One open font per style, resized on demand: a font opened per size cost its file's
    // tables and its own caches each time (about 300 KB), for a dozen sizes.
    struct Face {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };

    // The style's font set to `pixelSize` (clamped); nullptr when it cannot be. A later call
    // for another size changes the same font, so callers use it before asking again.
    TTF_Font* Font(bool bold, int pixelSize);
    void Draw(const std::vector<TextRun>& runs, const TextLayout& layout, TextImage& image);
    static void Release(TextImage& image);

    Face regular_;
    Face bold_;
    std::unordered_map<const Trackable*, Entry> entries_;
    std::int64_t renderCount_ = 0;
};

}  // namespace engine
