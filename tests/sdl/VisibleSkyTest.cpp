#include "engine/backend/sdl/VisibleSky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{540, 960};

MeshDraw BoxAt(glm::vec3 position, glm::vec3 scale, const glm::mat4& view) {
    MeshDraw draw;
    draw.mesh = PrimitiveIndex(PrimitiveMesh::Box);
    draw.instance.model = glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
    draw.viewDepth = (view * glm::vec4(position, 1.0f)).z;
    return draw;
}

struct View {
    glm::vec3 eye;
    glm::vec3 target;
    glm::mat4 view;
    glm::mat4 viewProjection;
};

View LookFrom(glm::vec3 eye, glm::vec3 target) {
    const glm::mat4 view = glm::lookAtLH(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspectiveLH_NO(
        glm::radians(50.0f), static_cast<float>(kScreen.x) / kScreen.y, 0.3f, 600.0f);
    return {eye, target, view, projection * view};
}

// The rooftop scene in small: the street (a box reaching behind the camera), towers along it,
// a building in front, a box too small to cut and one beyond the far plane.
std::vector<MeshDraw> Scene(const View& view) {
    return {BoxAt({0.0f, -0.5f, 110.0f}, {140.0f, 1.0f, 420.0f}, view.view),
            BoxAt({-17.0f, 11.0f, 25.0f}, {10.0f, 22.0f, 9.0f}, view.view),
            BoxAt({18.0f, 13.0f, 60.0f}, {10.0f, 26.0f, 9.0f}, view.view),
            BoxAt({0.0f, 6.0f, 12.0f}, {6.0f, 12.0f, 4.0f}, view.view),
            BoxAt({2.0f, 14.0f, 12.0f}, {0.1f, 0.1f, 0.1f}, view.view),
            BoxAt({0.0f, 40.0f, 900.0f}, {200.0f, 80.0f, 10.0f}, view.view)};
}

SkyBatch ColouredSky(const View& view) {
    SkyBatch sky;
    const SkyColours colours{{0.25f, 0.33f, 0.62f},
                             {0.98f, 0.66f, 0.52f},
                             {0.52f, 0.40f, 0.48f},
                             glm::normalize(glm::vec3(-0.55f, 0.62f, -0.56f)),
                             {1.0f, 0.78f, 0.45f}};
    sky.Build(glm::inverse(view.viewProjection), view.eye, colours);
    return sky;
}

// The colour the triangles give a point of the screen, if one covers it.
std::optional<glm::vec3> ColourAt(const std::vector<BatchVertex>& vertices,
                                  const std::vector<std::uint32_t>& indices, glm::vec2 point) {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const BatchVertex& a = vertices[indices[i]];
        const BatchVertex& b = vertices[indices[i + 1]];
        const BatchVertex& c = vertices[indices[i + 2]];
        const glm::vec2 pa(a.position), pb(b.position), pc(c.position);
        const auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
        const float area = cross(pb - pa, pc - pa);
        if (std::abs(area) < 1e-12f)
            continue;
        const float u = cross(pc - pb, point - pb) / area;
        const float v = cross(pa - pc, point - pc) / area;
        const float w = 1.0f - u - v;
        if (u >= -1e-6f && v >= -1e-6f && w >= -1e-6f)
            return glm::vec3(a.emission) * u + glm::vec3(b.emission) * v +
                   glm::vec3(c.emission) * w;
    }
    return std::nullopt;
}

// Whether the view ray through a point of the screen meets the box between the near and the
// far plane: what the rasterizer would fill there.
bool RayMeets(const View& view, glm::vec2 point, const MeshDraw& box) {
    const glm::mat4 worldFromClip = glm::inverse(view.viewProjection);
    const glm::mat4 localFromWorld = glm::inverse(box.instance.model);
    glm::vec4 nearPoint = worldFromClip * glm::vec4(point, -1.0f, 1.0f);
    glm::vec4 farPoint = worldFromClip * glm::vec4(point, 1.0f, 1.0f);
    const glm::vec3 from(localFromWorld * glm::vec4(glm::vec3(nearPoint) / nearPoint.w, 1.0f));
    const glm::vec3 to(localFromWorld * glm::vec4(glm::vec3(farPoint) / farPoint.w, 1.0f));
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = from[axis];
        const float along = to[axis] - start;
        if (std::abs(along) < 1e-9f) {
            if (std::abs(start) > 0.5f)
                return false;
            continue;
        }
        float t0 = (-0.5f - start) / along;
        float t1 = (0.5f - start) / along;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// Screen points a few pixels apart, corners and edges included.
std::vector<glm::vec2> SamplePoints() {
    std::vector<glm::vec2> points;
    for (int y = 0; y <= kScreen.y; y += 6) {
        for (int x = 0; x <= kScreen.x; x += 6)
            points.push_back(glm::vec2(x, y) / glm::vec2(kScreen) * 2.0f - 1.0f);
    }
    return points;
}

// The promise that keeps the picture: every point that no box fills is still the sky's, in
// the grid's own colour; and the points well inside the large boxes' outlines are cut away.
TEST(VisibleSkyTest, KeepsEveryPointNoBoxFillsAndCutsTheLargeOutlines) {
    const View views[] = {
        LookFrom({0.0f, 20.0f, -15.0f}, {0.0f, 8.0f, 10.0f}),   // down the street, as in play
        LookFrom({3.0f, 14.0f, 5.0f}, {-10.0f, 12.0f, 40.0f}),  // across the towers
        LookFrom({0.0f, 2.0f, -30.0f}, {0.0f, 30.0f, 30.0f}),   // up at the sky
        LookFrom({0.0f, 12.3f, 9.7f}, {0.0f, 12.0f, 20.0f}),    // at the near wall's top edge
    };
    const std::vector<glm::vec2> points = SamplePoints();
    for (const View& view : views) {
        const SkyBatch sky = ColouredSky(view);
        const std::vector<MeshDraw> scene = Scene(view);
        VisibleSky visible;
        visible.Build(sky, scene, view.viewProjection, view.eye, kScreen);
        int cut = 0;
        int filled = 0;
        for (const glm::vec2 point : points) {
            const bool filledThere =
                std::any_of(scene.begin(), scene.end(),
                            [&](const MeshDraw& box) { return RayMeets(view, point, box); });
            const std::optional<glm::vec3> colour =
                ColourAt(visible.Vertices(), visible.Indices(), point);
            filled += filledThere ? 1 : 0;
            if (!filledThere) {
                ASSERT_TRUE(colour.has_value())
                    << "the sky left a hole at " << point.x << ", " << point.y;
                const std::optional<glm::vec3> grid =
                    ColourAt(sky.Vertices(), sky.Indices(), point);
                ASSERT_TRUE(grid.has_value());
                EXPECT_NEAR(glm::distance(*colour, *grid), 0.0f, 1e-4f);
            } else if (!colour) {
                ++cut;
            }
        }
        // What is cut is filled by a box; nearly all of what is filled is cut (the outlines are
        // drawn in by a pixel and a half, and the small box is left).
        EXPECT_GT(cut, filled * 9 / 10) << "eye " << view.eye.x << ", " << view.eye.y;
    }
}

TEST(VisibleSkyTest, LeavesTheGridWholeWithoutLargeBoxesInFront) {
    const View view = LookFrom({0.0f, 20.0f, -15.0f}, {0.0f, 8.0f, 10.0f});
    const SkyBatch sky = ColouredSky(view);
    MeshDraw sphere = BoxAt({0.0f, 8.0f, 10.0f}, glm::vec3(20.0f), view.view);
    sphere.mesh = PrimitiveIndex(PrimitiveMesh::Sphere);
    const std::vector<std::vector<MeshDraw>> scenes{
        {},
        {sphere},                                                            // not a box
        {BoxAt({2.0f, 14.0f, 12.0f}, glm::vec3(0.1f), view.view)},           // too small
        {BoxAt({0.0f, 40.0f, 900.0f}, {400.0f, 300.0f, 10.0f}, view.view)},  // beyond the far plane
        {BoxAt({0.0f, 20.0f, -15.1f}, glm::vec3(1.0f), view.view)},          // around the eye
        {BoxAt({0.0f, 8.0f, 10.0f}, {20.0f, -20.0f, 20.0f}, view.view)},     // mirrored
    };
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        VisibleSky visible;
        visible.Build(sky, scenes[i], view.viewProjection, view.eye, kScreen);
        EXPECT_EQ(visible.Indices().size(), sky.Indices().size()) << "scene " << i;
        EXPECT_EQ(visible.Vertices().size(), sky.Indices().size()) << "scene " << i;
    }
}

// Each piece winds as the grid does (clockwise on screen with y up), so it is drawn in the
// meshes' own culling state.
TEST(VisibleSkyTest, PiecesWindAsTheGrid) {
    const View view = LookFrom({0.0f, 20.0f, -15.0f}, {0.0f, 8.0f, 10.0f});
    const SkyBatch sky = ColouredSky(view);
    VisibleSky visible;
    visible.Build(sky, Scene(view), view.viewProjection, view.eye, kScreen);
    ASSERT_LT(visible.Indices().size(), sky.Indices().size());
    const auto& vertices = visible.Vertices();
    const auto& indices = visible.Indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec2 a(vertices[indices[i]].position);
        const glm::vec2 b(vertices[indices[i + 1]].position);
        const glm::vec2 c(vertices[indices[i + 2]].position);
        EXPECT_LE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "triangle " << i;
        EXPECT_EQ(vertices[indices[i]].position.z, 1.0f) << "at the far plane";
    }
}

}  // namespace
}  // namespace engine
