/*
 * Lays out styled runs of text, paints them on an SDL surface and uploads that as one texture per
 * label. FindFonts supplies the paths for Open, which has to succeed before text can be drawn. Get
 * compares a label's stored runs and layout with the new ones and calls Draw when they differ or
 * the label is new; EndFrame ages the entries and frees the stale ones. Words of all sizes share
 * one open font per style, so Draw asks Font for the right size again in each pass. Drawing and
 * freeing textures, in the destructor too, need the OpenGL context.
 */
#include "engine/backend/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "engine/backend/sdl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/gui/LineBreaking.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 320;
// Longest side of a picture in pixels; text past it is clipped, not scaled down.
constexpr int kMaxTextureSide = 4096;

// A word (with its trailing blank) in one style, or an empty piece that ends a line.
struct Piece {
    std::string text;
    // Borrowed from the runs given to Draw, which outlive the pieces.
    const TextRun* run = nullptr;
    bool bold = false;
    // The size before Font clamps it; measuring and painting pass the same value and so get the
    // same font size.
    int pixelSize = 0;
    int width = 0;
    int trimmedWidth = 0;  // without the trailing blank
    bool breakAfter = false;
};

struct Line {
    // Points into Draw's vector of pieces, which must not grow once lines are built.
    std::vector<const Piece*> pieces;
    int width = 0;
    // From the line's top to the baseline its pieces share.
    int ascent = 0;
    int height = 0;
};

int TextWidth(TTF_Font* font, const std::string& text) {
    int width = 0;
    int height = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0)
        return 0;
    return width;
}

// Rounds to the nearest pixel: 15 units at 1.5 pixels per unit is 22.5, which gives 23.
int PixelSize(float fontSize, const TextLayout& layout) {
    return static_cast<int>(std::lround(fontSize * layout.pixelsPerUnit));
}

SDL_Color ToSdlColor(glm::vec4 color) {
    const auto channel = [](float value) {
        // Clamped first, since a value outside 0 to 1 would not fit in the byte; 0.5 becomes 128.
        return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_)
        Release(entry.image);
    for (Face* face : {&regular_, &bold_}) {
        if (face->font != nullptr)
            TTF_CloseFont(face->font);
    }
}

std::optional<FontFiles> TextCache::FindFonts(const std::filesystem::path& preferred,
                                              std::string* error) {
    std::vector<std::filesystem::path> folders;
    if (!preferred.empty())
        folders.push_back(preferred);
    for (const char* folder :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts"}) {
        folders.emplace_back(folder);
    }
    // With an error code, a folder that cannot be read counts as lacking the file and throws
    // nothing.
    std::error_code ignored;
    for (const auto& folder : folders) {
        FontFiles files{folder / "DejaVuSans.ttf", folder / "DejaVuSans-Bold.ttf"};
        // Both styles must come from the same folder.
        if (std::filesystem::is_regular_file(files.regular, ignored) &&
            std::filesystem::is_regular_file(files.bold, ignored)) {
            return files;
        }
    }
    *error = "Font missing: DejaVu Sans (DejaVuSans.ttf and DejaVuSans-Bold.ttf) is not in " +
             folders.front().string() +
             " or the other font folders; install the Debian package fonts-dejavu-core";
    return std::nullopt;
}

// When the bold file fails, the regular font stays open until the destructor closes it.
bool TextCache::Open(const FontFiles& fonts, std::string* error) {
    for (bool bold : {false, true}) {
        const std::filesystem::path& file = bold ? fonts.bold : fonts.regular;
        Face& face = bold ? bold_ : regular_;
        constexpr int kOpeningSize = 32;
        face.font = TTF_OpenFont(file.string().c_str(), kOpeningSize);
        if (face.font == nullptr) {
            *error = "Font cannot be opened: " + file.string() + " (" + TTF_GetError() +
                     "); reinstall fonts-dejavu-core";
            return false;
        }
        face.pixelSize = kOpeningSize;
    }
    return true;
}

TTF_Font* TextCache::Font(bool bold, int pixelSize) {
    // Clamped before the comparison below, so requests for 400 and then 500 both mean 320 and the
    // second changes nothing.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    Face& face = bold ? bold_ : regular_;
    if (face.font == nullptr || face.pixelSize == pixelSize)
        return face.font;
    if (TTF_SetFontSize(face.font, pixelSize) != 0) {
        LogError("Font cannot be set to size " + std::to_string(pixelSize) + ": " + TTF_GetError());
        // The size it had, whatever that was, is unknown now.
        face.pixelSize = 0;
        // The recorded 0 is below the smallest clamped size, 4, so the next request sets the size
        // again.
        return nullptr;
    }
    face.pixelSize = pixelSize;
    return face.font;
}

// The reference holds until EndFrame drops the entry, because an unordered_map does not move its
// elements when it grows.
const TextImage& TextCache::Get(const Trackable& label, const std::vector<TextRun>& runs,
                                const TextLayout& layout) {
    Entry& entry = entries_[&label];
    // Entries are keyed by address, which a new label may take over from a destroyed one; the
    // expired token tells them apart. A fresh entry's empty token counts as expired too, which
    // forces the first drawing.
    const bool sameLabel = !entry.token.expired();
    const auto sameRuns = [&] {
        if (entry.runs.size() != runs.size())
            return false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!(entry.runs[i] == runs[i]))
                return false;
        }
        return true;
    };
    const bool sameLayout = entry.layout.pixelsPerUnit == layout.pixelsPerUnit &&
                            entry.layout.wrapWidth == layout.wrapWidth &&
                            entry.layout.align == layout.align;
    entry.idle = 0;
    if (!sameLabel || !sameLayout || !sameRuns()) {
        // Stored before drawing, so text that yields no picture is not tried again until it
        // changes.
        entry.token = label.Token();
        entry.runs = runs;
        entry.layout = layout;
        Draw(runs, layout, entry.image);
    }
    return entry.image;
}

void TextCache::EndFrame(int idleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        // Get sets idle back to 0. With idleFrames at 300, a label no longer drawn is dropped by
        // the 301st call after its last Get.
        if (entry.token.expired() || ++entry.idle > idleFrames) {
            Release(entry.image);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The reset leaves texture 0, so releasing twice is harmless and Draw knows to make a new name.
void TextCache::Release(TextImage& image) {
    if (image.texture != 0) {
        const GLuint name = image.texture;
        glDeleteTextures(1, &name);
    }
    image = {};
}

void TextCache::Draw(const std::vector<TextRun>& runs, const TextLayout& layout, TextImage& image) {
    ++renderCount_;
    // Words in their fonts, measured.
    std::vector<Piece> pieces;
    for (const TextRun& run : runs) {
        const int pixelSize = PixelSize(run.fontSize, layout);
        TTF_Font* font = Font(run.bold, pixelSize);
        if (font == nullptr)
            continue;
        std::size_t start = 0;
        while (start <= run.text.size()) {
            // A piece is a word and the blanks behind it: "Hi  you\nok" gives "Hi  ", then "you"
            // with a break, then "ok". Scanning bytes is enough, as UTF-8 never uses these two
            // values inside a longer character.
            std::size_t end = start;
            while (end < run.text.size() && run.text[end] != ' ' && run.text[end] != '\n')
                ++end;
            while (end < run.text.size() && run.text[end] == ' ')
                ++end;
            Piece piece;
            piece.text = run.text.substr(start, end - start);
            piece.run = &run;
            piece.bold = run.bold;
            piece.pixelSize = pixelSize;
            const bool breakAfter = end < run.text.size() && run.text[end] == '\n';
            piece.breakAfter = breakAfter;
            std::string trimmed = piece.text;
            while (!trimmed.empty() && trimmed.back() == ' ')
                trimmed.pop_back();
            piece.width = TextWidth(font, piece.text);
            piece.trimmedWidth = TextWidth(font, trimmed);
            // An empty piece is kept only for its break, so that "\n\n" still makes a blank line.
            if (!piece.text.empty() || piece.breakAfter)
                pieces.push_back(std::move(piece));
            if (end >= run.text.size())
                break;
            start = breakAfter ? end + 1 : end;
        }
    }

    // Lines, broken at "\n" and at words (see LineBreaking.h for where).
    std::vector<gui::WordBox> words;
    words.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        const std::size_t trimmed = piece.text.find_last_not_of(' ');
        const std::size_t length = trimmed == std::string::npos ? 0 : trimmed + 1;
        words.push_back({piece.width, piece.trimmedWidth, piece.breakAfter,
                         gui::EndsSentence(piece.text.data(), length)});
    }
    const std::vector<std::size_t> starts = gui::BreakLines(words, layout.wrapWidth);
    std::vector<Line> lines(starts.size());
    for (std::size_t l = 0; l < starts.size(); ++l) {
        const std::size_t end = l + 1 < starts.size() ? starts[l + 1] : pieces.size();
        for (std::size_t i = starts[l]; i < end; ++i) {
            lines[l].pieces.push_back(&pieces[i]);
            lines[l].width += pieces[i].width;
        }
    }
    // An empty line is as high as the first run's regular font.
    int emptyAscent = 0;
    int emptyHeight = 0;
    if (TTF_Font* baseFont =
            Font(false, PixelSize(runs.empty() ? 48.0f : runs.front().fontSize, layout))) {
        emptyAscent = TTF_FontAscent(baseFont);
        emptyHeight = TTF_FontLineSkip(baseFont);
    }
    int textureWidth = 0;
    int textureHeight = 0;
    for (Line& line : lines) {
        // The blank that ends a line takes no room; counting it would push centred and
        // right-aligned lines to the left.
        if (!line.pieces.empty())
            line.width -= line.pieces.back()->width - line.pieces.back()->trimmedWidth;
        for (const Piece* piece : line.pieces) {
            // The shared font may since have been set to another word's size, so it is asked for
            // again before its metrics are read.
            TTF_Font* font = Font(piece->bold, piece->pixelSize);
            if (font == nullptr)
                continue;
            line.ascent = std::max(line.ascent, TTF_FontAscent(font));
            line.height = std::max(line.height, TTF_FontLineSkip(font));
        }
        if (line.pieces.empty()) {
            line.ascent = emptyAscent;
            line.height = emptyHeight;
        }
        textureWidth = std::max(textureWidth, line.width);
        textureHeight += line.height;
    }
    // A trailing "\n" adds no visible line.
    if (!lines.empty() && lines.back().pieces.empty() && lines.size() > 1) {
        textureHeight -= lines.back().height;
        lines.pop_back();
    }
    textureWidth = std::min(textureWidth, kMaxTextureSide);
    textureHeight = std::min(textureHeight, kMaxTextureSide);
    // Text without any extent keeps no texture: the old one is freed and the size becomes 0 x 0.
    if (textureWidth <= 0 || textureHeight <= 0) {
        Release(image);
        return;
    }

    // RGBA32 means the byte order R, G, B, A on any machine, which is what GL_RGBA with unsigned
    // bytes reads below.
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, textureWidth, textureHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas == nullptr) {
        LogError(std::string("Text picture cannot be made: ") + SDL_GetError());
        Release(image);
        return;
    }
    SDL_FillRect(canvas, nullptr, 0);
    int top = 0;
    for (const Line& line : lines) {
        int x = 0;
        if (layout.align == TextAlign::Center)
            x = (textureWidth - line.width) / 2;
        if (layout.align == TextAlign::Right)
            x = textureWidth - line.width;
        for (const Piece* piece : line.pieces) {
            TTF_Font* font = piece->text.empty() ? nullptr : Font(piece->bold, piece->pixelSize);
            if (font == nullptr)
                continue;
            SDL_Surface* word =
                TTF_RenderUTF8_Blended(font, piece->text.c_str(), ToSdlColor(piece->run->color));
            if (word != nullptr) {
                // Copy, not blend: words do not overlap, and blending into a clear canvas would
                // darken the glyph edges.
                SDL_SetSurfaceBlendMode(word, SDL_BLENDMODE_NONE);
                // Aligns baselines: in a line with ascent 40, a word with ascent 30 is placed 10
                // pixels lower.
                SDL_Rect place{x, top + line.ascent - TTF_FontAscent(font), word->w, word->h};
                SDL_BlitSurface(word, nullptr, canvas, &place);
                SDL_FreeSurface(word);
            }
            // Advances by the measured width, blank included, even if the word could not be
            // rendered, so later words keep their places.
            x += piece->width;
        }
        top += line.height;
    }

    GLuint texture = image.texture;
    if (texture == 0)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Counted in pixels of 4 bytes, because SDL may pad its rows: a pitch of 512 bytes is 128
    // pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, canvas->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, canvas->pixels);
    // This setting belongs to the context; left in place, it would skew later uploads of other
    // widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // OpenGL's default minifying filter needs mipmaps, and only level 0 is uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // glTexImage2D has copied the pixels by the time it returns.
    SDL_FreeSurface(canvas);
    image.texture = texture;
    image.size = {textureWidth, textureHeight};
}

}  // namespace engine
