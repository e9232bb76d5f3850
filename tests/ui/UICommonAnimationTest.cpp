// The pop-in: starting scale at once, out-back growth to 1, delays, the three variants, an
// unknown variant, and a restart on every showing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gui/Tweens.h"
#include "tests/engine/gui/GuiTestScene.h"

namespace {

class UICommonAnimationTest : public guitest::GuiFixture {
protected:
    // A hidden panel whose pop-in has the given extra fields; it is shown by the test.
    engine::GameObject* Panel(const std::string& fields) {
        engine::GameObject* layer = Build(R"({"name": "Layer", "active": false, "components": [
            {"type": "UICommonAnimation", "root": {"ref": "Panel"})" +
                                          fields + R"(}], "children": [{"name": "Panel"}]})");
        panel = layer->Find("Panel");
        return layer;
    }
    glm::vec3 Scale() const { return panel->transform().LocalScale(); }

    engine::GameObject* panel = nullptr;
};

TEST_F(UICommonAnimationTest, DefaultsShowHalfSizeAtOnceAndOvershootToFullSizeIn0_3s) {
    engine::GameObject* layer = Panel("");
    layer->SetActive(true);
    EXPECT_EQ(Scale(), glm::vec3(0.5f));
    float peak = 0.0f;
    for (int frame = 0; frame < 18; ++frame) {
        RunFrames(1);
        peak = std::max(peak, Scale().x);
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
}

TEST_F(UICommonAnimationTest, EachVariantStartsFromItsScaleAndWaitsForItsDelay) {
    struct Case {
        const char* fields;
        glm::vec3 start;
    };
    const Case cases[] = {
        {R"(, "DOScaleStartingSize": [0.2, 0.3, 0.4], "DOScaleDelaySec": 0.5)", {0.2f, 0.3f, 0.4f}},
        {R"(, "animationType": 1, "DOScaleXDelaySec": 0.5)", {0.0f, 1.0f, 1.0f}},
        {R"(, "animationType": "DOScaleY", "DOScaleYDelaySec": 0.5)", {1.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        engine::GameObject* layer = Panel(c.fields);
        layer->SetActive(true);
        RunFrames(28);  // not yet 0.5 s: still waiting
        EXPECT_EQ(Scale(), c.start) << c.fields;
        RunFrames(21);
        EXPECT_EQ(Scale(), glm::vec3(1.0f)) << c.fields;
        SceneRef().DestroyImmediate(*layer);
    }
}

// Robert Penner's out-back curve, which every variant follows over its 0.3 s.
float OutBack(float t) {
    const float c1 = 1.70158f;
    const float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// Each variant grows along its own axes only, on the out-back curve, so it passes its full
// size before it settles; the other axes never move.
TEST_F(UICommonAnimationTest, EachVariantOvershootsOnItsOwnAxesOnly) {
    struct Case {
        const char* fields;
        glm::vec3 start;
        glm::bvec3 animated;
    };
    const Case cases[] = {
        {"", glm::vec3(0.5f), glm::bvec3(true)},
        {R"(, "animationType": "DOScaleX")", {0.0f, 1.0f, 1.0f}, {true, false, false}},
        {R"(, "animationType": "DOScaleY")", {1.0f, 0.0f, 1.0f}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        engine::GameObject* layer = Panel(c.fields);
        layer->SetActive(true);
        glm::vec3 peak = Scale();
        for (int frame = 1; frame <= 18; ++frame) {
            RunFrames(1);
            const float eased = OutBack(static_cast<float>(frame) / 18.0f);
            for (int axis = 0; axis < 3; ++axis) {
                const float expected = c.animated[axis]
                                           ? c.start[axis] + (1.0f - c.start[axis]) * eased
                                           : c.start[axis];
                EXPECT_NEAR(Scale()[axis], expected, 0.02f)
                    << "frame " << frame << " axis " << axis;
                peak[axis] = std::max(peak[axis], Scale()[axis]);
            }
        }
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(peak[axis] > 1.0f, c.animated[axis]) << "axis " << axis;
        EXPECT_EQ(Scale(), glm::vec3(1.0f));
        SceneRef().DestroyImmediate(*layer);
    }
}

TEST_F(UICommonAnimationTest, AnUnknownVariantLeavesTheScaleAlone) {
    engine::GameObject* layer = Panel(R"(, "animationType": 3)");
    panel->transform().SetLocalScale(glm::vec3(0.8f));
    layer->SetActive(true);
    RunFrames(30);
    EXPECT_EQ(Scale(), glm::vec3(0.8f));
    EXPECT_FALSE(engine::gui::Tweens()->IsTweening(*panel));
}

TEST_F(UICommonAnimationTest, ShowingAgainRestartsFromTheStartingScale) {
    engine::GameObject* layer = Panel(R"(, "DOScaleDelaySec": 0.1)");
    layer->SetActive(true);
    RunFrames(10);
    layer->SetActive(false);
    RunFrames(5);  // the tween goes on while hidden
    EXPECT_NE(Scale(), glm::vec3(0.5f));
    layer->SetActive(true);
    EXPECT_EQ(Scale(), glm::vec3(0.5f));
    RunFrames(6);  // within the new delay: the old tween no longer writes
    EXPECT_EQ(Scale(), glm::vec3(0.5f));
    RunFrames(18);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
}

}  // namespace
