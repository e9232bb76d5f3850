// Which GUI quad, if any, hides the whole frame behind it.

#include "engine/backend/sdl/RenderFrame.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{540, 960};

// The lower corner keeps the default of GuiQuad; only the upper corner and an opaque colour are
// set.
GuiQuad FullScreen() {
    GuiQuad quad;
    quad.max = glm::vec2(kScreen);
    quad.color = {0.17f, 0.23f, 0.4f, 1.0f};
    return quad;
}

TEST(CoveringBackdrop, OnlyAnOpaquePlainRectangleOverTheWholeScreenCovers) {
    // Each case alters one aspect of the same covering quad, so a failure points at that aspect.
    // The changes capture nothing, which lets the lambdas convert to plain function pointers.
    struct Case {
        const char* what;
        void (*change)(GuiQuad&);
        bool covers;
    };
    const Case cases[] = {
        {"plain and opaque", [](GuiQuad&) {}, true},
        {"beyond the edges",
         [](GuiQuad& q) {
             // The quad now spans -4 to 544 across and -4 to 964 up, which still contains the 540
             // by 960 screen.
             q.min = {-4.0f, -4.0f};
             q.max += 4.0f;
         },
         true},
        {"see-through", [](GuiQuad& q) { q.color.a = 0.99f; }, false},
        {"textured", [](GuiQuad& q) { q.texture = 7; }, false},
        {"rounded", [](GuiQuad& q) { q.cornerRadius = 12.0f; }, false},
        {"an ellipse", [](GuiQuad& q) { q.ellipse = true; }, false},
        {"a pixel short", [](GuiQuad& q) { q.max.y -= 1.0f; }, false},
        {"off by a pixel", [](GuiQuad& q) { q.min.x = 1.0f; }, false},
    };
    for (const Case& c : cases) {
        GuiQuad quad = FullScreen();
        c.change(quad);
        EXPECT_EQ(CoveringBackdrop({quad}, kScreen).has_value(), c.covers) << c.what;
    }
}

TEST(CoveringBackdrop, TheLastCoveringQuadWinsAndQuadsAboveItStillDraw) {
    GuiQuad label;
    label.min = {100.0f, 400.0f};
    label.max = {440.0f, 520.0f};
    label.texture = 3;
    EXPECT_FALSE(CoveringBackdrop({}, kScreen));
    EXPECT_FALSE(CoveringBackdrop({label}, kScreen));
    // Index 0 is a real answer here and differs from the empty result above.
    EXPECT_EQ(CoveringBackdrop({FullScreen(), label}, kScreen), 0u);
    // Of the covering quads at 1 and 2 the later one hides the earlier, so the answer is 2, and
    // the label at 3 lies above it.
    EXPECT_EQ(CoveringBackdrop({label, FullScreen(), FullScreen(), label}, kScreen), 2u);
    // A screen resized larger than the backdrop shows the world at its edges again.
    EXPECT_FALSE(CoveringBackdrop({FullScreen()}, kScreen + 1));
}

}  // namespace
}  // namespace engine
