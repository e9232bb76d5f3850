// Canvas scaling, rectangle layout (anchors, pivot, size, scale around the pivot) and the
// screen centre of GUI objects.

#include <gtest/gtest.h>

#include "engine/gui/Canvas.h"
#include "engine/gui/GuiCanvases.h"
#include "engine/gui/GuiLayout.h"
#include "engine/gui/RectTransform.h"
#include "engine/scene/Scene.h"
#include "tests/engine/gui/GuiTestScene.h"

namespace {

using engine::gui::GuiRect;

// Compares computed rectangles with values worked out by hand, in canvas units with y pointing up.
// Scaling is tested first as a plain function of the screen size. The other tests build a scene
// from JSON and read it in one of two ways: LayoutGui lays out a given scene directly, while
// CurrentLayout returns a kept result that must be refreshed after a change. A counter of layout
// passes shows whether that kept result was really reused.
void ExpectRect(const GuiRect& rect, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(rect.min.x, min.x, 1e-3f);
    EXPECT_NEAR(rect.min.y, min.y, 1e-3f);
    EXPECT_NEAR(rect.max.x, max.x, 1e-3f);
    EXPECT_NEAR(rect.max.y, max.y, 1e-3f);
}

TEST(CanvasScalingTest, FitsThePortraitReferenceAndCoversTheScreen) {
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 canvas;
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the canvas is the screen
    // divided by it. For 1080 x 1080 that is min(1, 0.5625), giving 1080 / 0.5625 = 1920 each way.
    // A zero size would mean dividing by zero, so it falls back to scale 1.
    const Case cases[] = {
        {{1080, 1920}, 1.0f, {1080, 1920}},    {{540, 960}, 0.5f, {1080, 1920}},
        {{1080, 1080}, 0.5625f, {1920, 1920}},  // wider than 9:16: the canvas widens
        {{540, 1920}, 0.5f, {1080, 3840}},      // taller: the canvas grows upwards
        {{0, 0}, 1.0f, {1080, 1920}},           // a minimised window keeps the reference
    };
    for (const Case& c : cases) {
        const auto scaling = engine::gui::ScaleForScreen(c.screen);
        EXPECT_FLOAT_EQ(scaling.scale, c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(scaling.canvasSize.x, c.canvas.x, 1e-2f);
        EXPECT_NEAR(scaling.canvasSize.y, c.canvas.y, 1e-2f);
    }
}

class GuiLayoutTest : public guitest::GuiFixture {};

TEST_F(GuiLayoutTest, PlacesByAnchorsPivotAndSizeAndScalesAroundThePivot) {
    Build(R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "TopRight", "components": [{"type": "RectTransform", "anchor": [1, 1],
            "pivot": [1, 1], "position": [-40, -40], "size": [300, 100]}]},
        {"name": "Inset", "components": [{"type": "RectTransform", "stretch": true,
            "size": [-80, -80]}], "children": [
            {"name": "Group", "children": [
                {"name": "Centre", "scale": [0.5, 0.5, 1], "components": [
                    {"type": "RectTransform", "size": [200, 100], "position": [100, 0]}]}]}]},
        {"name": "Popped", "scale": [0.5, 2, 1], "components": [{"type": "RectTransform",
            "anchor": [0, 0], "pivot": [0, 0], "size": [100, 100]}], "children": [
            {"name": "Child", "components": [{"type": "RectTransform", "anchor": [1, 1],
                "pivot": [0, 0], "size": [10, 10]}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]}]})");
    const auto layout = engine::gui::LayoutGui(SceneRef(), {1080, 1920});

    // Reports a missing object or node and returns an empty rectangle, so one wrong path fails its
    // own checks without a null access and the rest still run.
    auto rectOf = [&](const char* path) {
        const engine::GameObject* object = SceneRef().Find(path);
        EXPECT_NE(object, nullptr) << path;
        const auto* node = object ? layout.Find(*object) : nullptr;
        EXPECT_NE(node, nullptr) << path;
        return node ? node->rect : GuiRect{};
    };
    ExpectRect(rectOf("UI"), {0, 0}, {1080, 1920});
    // The anchor is the canvas corner (1080, 1920). Moved by -40 each way it gives the top right
    // corner (1040, 1880), and the size of 300 x 100 extends left and down from there.
    ExpectRect(rectOf("UI/TopRight"), {740, 1780}, {1040, 1880});
    // When stretched, the size is added to the parent's: 1080 - 80 = 1000 wide, centred, which
    // leaves 40 on each side.
    ExpectRect(rectOf("UI/Inset"), {40, 40}, {1040, 1880});
    // An object without a rect fills its parent.
    ExpectRect(rectOf("UI/Inset/Group"), {40, 40}, {1040, 1880});
    // Pivot at the centre, moved 100 right, halved around the pivot.
    ExpectRect(rectOf("UI/Inset/Group/Centre"), {590, 935}, {690, 985});
    // Scale around a lower-left pivot, and the child follows the parent's scale.
    ExpectRect(rectOf("UI/Popped"), {0, 0}, {50, 200});
    // The child's corner sits at the parent's scaled top right, (50, 200), and its 10 x 10 size
    // becomes 5 x 20.
    ExpectRect(rectOf("UI/Popped/Child"), {50, 200}, {55, 220});
    // An inactive object is left out of the layout altogether, so it has no node.
    EXPECT_EQ(SceneRef().Find("UI/Hidden") ? layout.Find(*SceneRef().Find("UI/Hidden")) : nullptr,
              nullptr);
}

TEST_F(GuiLayoutTest, ScreenCentreOnlyForActiveObjectsOnACanvas) {
    Build(R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "components": [{"type": "RectTransform", "anchor": [0, 0],
            "pivot": [0, 0], "position": [100, 200], "size": [200, 100]}]},
        {"name": "Off", "active": false, "children": [{"name": "Inner"}]}]})");
    Build(R"({"name": "World", "children": [{"name": "Thing"}]})");

    const auto centre = engine::gui::ScreenCenterOf(*SceneRef().Find("UI/Button"));
    ASSERT_TRUE(centre.has_value());
    // The rectangle spans x 100 to 300 and y 200 to 300, so the centre is (200, 250).
    EXPECT_FLOAT_EQ(centre->x, 200.0f);
    EXPECT_FLOAT_EQ(centre->y, 250.0f);
    // Inner is active itself but sits under an inactive parent, which is enough to leave it
    // without a centre. Thing is active but has no canvas above it.
    EXPECT_FALSE(engine::gui::ScreenCenterOf(*SceneRef().Find("UI/Off/Inner")).has_value());
    EXPECT_FALSE(engine::gui::ScreenCenterOf(*SceneRef().Find("World/Thing")).has_value());
}

}  // namespace

namespace {

// The kept layout follows every change it depends on, and a frame with none lays out nothing.
TEST_F(GuiLayoutTest, TheKeptLayoutFollowsEachChangeAndOnlyThen) {
    Build(R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "components": [{"type": "RectTransform", "anchor": [0, 0],
            "pivot": [0, 0], "position": [0, 0], "size": [100, 100]}]}]})");
    engine::Scene& scene = SceneRef();
    engine::GameObject* box = scene.Find("UI/Box");
    const auto rect = [&scene](const engine::GameObject& object) {
        const auto& layout = engine::gui::CurrentLayout(scene, {1080, 1920});
        const auto* node = layout.Find(object);
        // The rectangle at -1 marks an object with no node; it cannot be mistaken for the ones
        // expected here, which start at 0.
        return node != nullptr ? node->rect : GuiRect{{-1, -1}, {-1, -1}};
    };
    auto& canvases = engine::gui::GuiCanvases::Of(scene.GetEngine());
    ExpectRect(rect(*box), {0, 0}, {100, 100});
    // Read after the first query, which may have had to lay out; the same query again must leave
    // the count unchanged.
    const auto passes = canvases.LayoutPasses();
    ExpectRect(rect(*box), {0, 0}, {100, 100});
    EXPECT_EQ(canvases.LayoutPasses(), passes) << "nothing changed: nothing laid out";

    box->GetComponent<engine::gui::RectTransform>()->SetSize({200, 50});
    ExpectRect(rect(*box), {0, 0}, {200, 50});
    // From here each step changes one input and queries at once, so a missed change shows up as
    // the previous rectangle. 200 x 50 scaled by 0.5 and 2 is 100 x 100, growing from the lower
    // left pivot.
    box->transform().SetLocalScale({0.5f, 2.0f, 1.0f});
    ExpectRect(rect(*box), {0, 0}, {100, 100});
    engine::GameObject* child = scene.CreateObject("Child", &box->transform());
    // The new child has no rectangle of its own, so it takes all of the box.
    ExpectRect(rect(*child), {0, 0}, {100, 100});
    box->SetActive(false);
    // Hiding the box must also remove its child, whose own active flag was not touched.
    ExpectRect(rect(*child), {-1, -1}, {-1, -1});
    box->SetActive(true);
    scene.DestroyImmediate(*child);
    // The canvas and the box remain. The child reference is dead after the destroy and is not used
    // again.
    EXPECT_EQ(engine::gui::CurrentLayout(scene, {1080, 1920}).nodes.size(), 2u);
    // Nothing in the scene has changed since the last query, only the screen size, so that must
    // count as a change too: 540 / 1080 = 0.5.
    const auto& half = engine::gui::CurrentLayout(scene, {540, 960});
    EXPECT_FLOAT_EQ(half.scaling.scale, 0.5f);
}

}  // namespace
