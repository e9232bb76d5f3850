/*
 * Checks the CPU side of drawing, where meshes, sprites and the sky become plain vertex and index
 * streams, with no window or graphics device involved. The batches follow one pattern: Build
 * starts a stream afresh, an append adds a range behind what is there, and the indices say which
 * vertices form each triangle. The tests therefore read corners through the indices, so that an
 * appended range whose indices were not shifted past the earlier vertices shows up as wrong
 * positions or colours. Colours often serve as tags that tell which draw a triangle came from.
 */
#include "engine/backend/sdl/DrawBatch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

MeshDraw BoxAt(glm::vec3 position, glm::vec3 scale, glm::vec4 color = glm::vec4(1.0f)) {
    MeshDraw draw;
    draw.mesh = PrimitiveIndex(PrimitiveMesh::Box);
    // The scale is applied to the mesh first and the translation after it, so the position is not
    // itself scaled. The box reaches half its scale to each side: at z 3 with a z scale of 0.5 it
    // spans 2.75 to 3.25.
    draw.instance.model = glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
    draw.instance.color = color;
    return draw;
}

// The index counts along the index stream, not the vertices, so three successive values give one
// triangle whether or not vertices are shared.
glm::vec3 Corner(const MeshBatch& batch, std::size_t index) {
    return batch.Vertices()[batch.Indices()[index]].position;
}

// A box seen straight from the front shows one face: its two triangles, in world space, with
// the normal of that face (before normalising: the inverse scale).
TEST(MeshBatchTest, PutsMeshesInWorldSpaceAndKeepsOnlyTheFacesTowardsTheEye) {
    MeshBatch batch;
    // The eye shares the box's x and y, so it lies between the planes of the four side faces and
    // sees none of them from outside; the back face looks away. Only the face at z 2.75 is left,
    // two triangles or six indices.
    const glm::vec3 eye{2.0f, 1.0f, -20.0f};
    const MeshDraw box = BoxAt({2.0f, 1.0f, 3.0f}, {2.0f, 4.0f, 0.5f}, {0.2f, 0.4f, 0.6f, 1.0f});
    batch.Build(std::span<const MeshDraw>(&box, 1), eye);

    ASSERT_EQ(batch.Indices().size(), 6u);
    for (std::size_t i = 0; i < batch.Indices().size(); ++i) {
        const glm::vec3 corner = Corner(batch, i);
        EXPECT_FLOAT_EQ(corner.z, 2.75f) << "the face towards -z";
        EXPECT_NEAR(std::abs(corner.x - 2.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(corner.y - 1.0f), 2.0f, 1e-5f);
        const BatchVertex& vertex = batch.Vertices()[batch.Indices()[i]];
        EXPECT_NEAR(vertex.normal.x, 0.0f, 1e-6f);
        EXPECT_NEAR(vertex.normal.y, 0.0f, 1e-6f);
        // The face normal -1 divided by the z scale of 0.5 gives -2; a normal scaled like a
        // position would give -0.5.
        EXPECT_NEAR(vertex.normal.z, -2.0f, 1e-5f);
        EXPECT_EQ(vertex.color, box.instance.color);
    }
}

// Seen from anywhere outside, a closed mesh keeps exactly its triangles that face the eye, as
// the driver's back-face culling would keep them; the draws stay in their order.
TEST(MeshBatchTest, CullsLikeTheRasterizerAndKeepsTheDrawOrder) {
    MeshBatch batch;
    MeshDraw sphere;
    sphere.mesh = PrimitiveIndex(PrimitiveMesh::Sphere);
    sphere.instance.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 5.0f));
    sphere.instance.color = {1.0f, 0.0f, 0.0f, 1.0f};
    const MeshDraw box = BoxAt({0.0f, 0.0f, 9.0f}, glm::vec3(1.0f), {0.0f, 1.0f, 0.0f, 1.0f});
    const std::vector<MeshDraw> draws{sphere, box};
    // The three eyes lie outside both shapes, in front, to one side and behind, and the same batch
    // is rebuilt for each, so nothing may linger from the previous view.
    for (const glm::vec3 eye : {glm::vec3(0.0f, 0.0f, -10.0f), glm::vec3(7.0f, 6.0f, -3.0f),
                                glm::vec3(-4.0f, -9.0f, 20.0f)}) {
        batch.Build(draws, eye);
        ASSERT_FALSE(batch.Indices().empty());
        bool inBox = false;
        for (std::size_t i = 0; i < batch.Indices().size(); i += 3) {
            const glm::vec3 a = Corner(batch, i);
            const glm::vec3 b = Corner(batch, i + 1);
            const glm::vec3 c = Corner(batch, i + 2);
            // The cross product gives the side the winding faces, and a positive dot product puts
            // the eye on that side. The comparison is strict, so a triangle seen exactly edge-on
            // must not be kept either.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), eye - a), 0.0f);
            // Green is 1 for the box and 0 for the sphere, so the first corner's colour names the
            // draw.
            const bool boxTriangle = batch.Vertices()[batch.Indices()[i]].color.g > 0.5f;
            EXPECT_TRUE(boxTriangle || !inBox) << "a sphere triangle after the box's";
            inBox = inBox || boxTriangle;
        }
        // Without this a batch that dropped the box would pass the order check.
        EXPECT_TRUE(inBox);
    }
}

TEST(MeshBatchTest, SkipsUnknownMeshesAndReusesItsStreams) {
    MeshBatch batch;
    MeshDraw unknown = BoxAt({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    // The count is one past the last valid mesh index, the nearest value that must be skipped.
    unknown.mesh = kPrimitiveMeshCount;
    const MeshDraw box = BoxAt({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    const std::vector<MeshDraw> draws{unknown, box};
    batch.Build(draws, {0.0f, 0.0f, -5.0f});
    EXPECT_EQ(batch.Indices().size(), 6u);
    // An empty build must clear what the last one left, or a frame without meshes would draw old
    // ones.
    batch.Build({}, {0.0f, 0.0f, -5.0f});
    EXPECT_TRUE(batch.Vertices().empty());
    EXPECT_TRUE(batch.Indices().empty());
}

// A range appended to a stream is what building both at once gives: its indices point at its
// own vertices, after the first range's.
TEST(MeshBatchTest, AnAppendedRangeMatchesOneBuiltTogether) {
    const MeshDraw near = BoxAt({0.0f, 0.0f, 2.0f}, glm::vec3(1.0f), {1.0f, 0.0f, 0.0f, 1.0f});
    const MeshDraw far = BoxAt({1.0f, 2.0f, 8.0f}, glm::vec3(2.0f), {0.0f, 1.0f, 0.0f, 1.0f});
    const glm::vec3 eye{3.0f, 4.0f, -6.0f};
    MeshBatch together;
    const std::vector<MeshDraw> both{near, far};
    together.Build(both, eye);
    MeshBatch appended;
    appended.Build(std::span<const MeshDraw>(&near, 1), eye);
    const std::size_t firstRange = appended.Indices().size();
    appended.Append(std::span<const MeshDraw>(&far, 1), eye);
    // Equal index streams prove the shift: indices restarting at 0 for the second box would differ
    // here.
    ASSERT_TRUE(std::ranges::equal(appended.Indices(), together.Indices()));
    ASSERT_EQ(appended.Vertices().size(), together.Vertices().size());
    for (std::size_t i = firstRange; i < appended.Indices().size(); ++i)
        EXPECT_EQ(appended.Vertices()[appended.Indices()[i]].color, far.instance.color);
}

// The sky's grid goes into the meshes' stream after them: each of its triangles still names its
// own corners, now after the meshes' vertices.
TEST(MeshBatchTest, AppendedVerticesKeepTheirTrianglesAfterTheMeshes) {
    MeshBatch batch;
    const MeshDraw box = BoxAt({0.0f, 0.0f, 3.0f}, glm::vec3(1.0f));
    batch.Build(std::span<const MeshDraw>(&box, 1), {0.0f, 0.0f, -5.0f});
    // A copy, so that it still holds the box's indices alone once the batch has grown.
    const std::vector<std::uint32_t> boxIndices(batch.Indices().begin(), batch.Indices().end());
    const std::size_t boxVertices = batch.Vertices().size();
    const SkyBatch sky;
    batch.AppendVertices(sky.Vertices(), sky.Indices());

    ASSERT_EQ(batch.Vertices().size(), boxVertices + sky.Vertices().size());
    ASSERT_EQ(batch.Indices().size(), boxIndices.size() + sky.Indices().size());
    EXPECT_TRUE(std::equal(boxIndices.begin(), boxIndices.end(), batch.Indices().begin()));
    for (std::size_t i = 0; i < sky.Indices().size(); ++i) {
        EXPECT_EQ(Corner(batch, boxIndices.size() + i), sky.Vertices()[sky.Indices()[i]].position)
            << "sky index " << i;
    }
}

TEST(SpriteBatchTest, SpansEachSpriteOnItsAxes) {
    SpriteBatch batch;
    const std::vector<Sprite> sprites{{{1.0f, 2.0f, 3.0f, 0.5f}, {1.0f, 0.5f, 0.0f, 0.8f}},
                                      {{0.0f, 0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 0.4f}}};
    batch.Build(sprites, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_EQ(batch.Vertices().size(), 8u);
    ASSERT_EQ(batch.Indices().size(), 12u);
    // The first sprite's centre is (1, 2, 3) and its half-size 0.5. With x and z as axes, corner 0
    // is the centre less both half-axes, (0.5, 2, 2.5), and corner 2 the centre plus both.
    EXPECT_EQ(batch.Vertices()[0].position, glm::vec3(0.5f, 2.0f, 2.5f));
    EXPECT_EQ(batch.Vertices()[2].position, glm::vec3(1.5f, 2.0f, 3.5f));
    EXPECT_EQ(batch.Vertices()[2].corner, glm::vec2(1.0f, 1.0f));
    // Each sprite takes four vertices, so 6 is corner 2 of the second one: 0 + 2 on x and on z.
    EXPECT_EQ(batch.Vertices()[6].position, glm::vec3(2.0f, 0.0f, 2.0f));
    EXPECT_EQ(batch.Vertices()[5].color, sprites[1].color);
    for (std::size_t i = 6; i < 12; ++i)
        EXPECT_GE(batch.Indices()[i], 4u) << "the second sprite's corners";
}

// Shadows and both kinds of particles share one stream: each appended range names only its
// own corners, spanned on its own axes.
TEST(SpriteBatchTest, AnAppendedRangeNamesItsOwnCorners) {
    SpriteBatch batch;
    const std::vector<Sprite> shadows{{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.4f}}};
    const std::vector<Sprite> particles{{{5.0f, 5.0f, 5.0f, 0.5f}, {1.0f, 1.0f, 0.0f, 1.0f}},
                                        {{6.0f, 5.0f, 5.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}}};
    batch.Build(shadows, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    const std::size_t shadowEnd = batch.Indices().size();
    batch.Append(particles, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_EQ(batch.Vertices().size(), 12u);
    ASSERT_EQ(batch.Indices().size(), shadowEnd + 12u);
    for (std::size_t i = shadowEnd; i < batch.Indices().size(); ++i) {
        const SpriteVertex& corner = batch.Vertices()[batch.Indices()[i]];
        EXPECT_GE(batch.Indices()[i], 4u);
        // Spanned on the shadows' x-z axes instead, these corners would lie at z 4.5 or 5.5.
        EXPECT_FLOAT_EQ(corner.position.z, 5.0f) << "a particle's corner, on the x-y axes";
    }
}

TEST(SkyBatchTest, CoversTheScreenFacingTheViewerAndColoursEachCornerByItsRay) {
    // Zenith, horizon and haze each have a colour channel to themselves, so one channel shows
    // which of them a ray met. The sun's glow starts black, which lets the next checks compare
    // exactly.
    const SkyColours colours{{0.0f, 0.0f, 1.0f},
                             {1.0f, 0.0f, 0.0f},
                             {0.0f, 1.0f, 0.0f},
                             glm::normalize(glm::vec3(0.0f, 0.2f, -1.0f)),
                             {0.0f, 0.0f, 0.0f}};
    EXPECT_EQ(SkyColour(colours, {0.0f, 0.0f, 1.0f}), colours.horizon);
    EXPECT_EQ(SkyColour(colours, {0.0f, 1.0f, 0.0f}), colours.zenith);
    EXPECT_EQ(SkyColour(colours, {0.0f, -1.0f, 0.0f}), colours.groundHaze);
    SkyColours glowing = colours;
    glowing.sunGlow = {0.0f, 1.0f, 0.0f};
    // The sun stands slightly above the horizon, where neither red nor blue sky has any green, so
    // the green can come only from the glow.
    EXPECT_GT(SkyColour(glowing, glowing.sunDirection).g, 0.4f) << "the glow around the sun";
    EXPECT_EQ(SkyColour(glowing, {1.0f, 0.0f, 0.0f}), colours.horizon) << "no glow away from it";

    // A camera at the origin looking along +z, level: the top row looks up, the bottom down.
    const glm::mat4 view =
        glm::lookAtLH(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 600.0f);
    SkyBatch sky;
    // The inverse matrix takes each grid corner from clip space back to the world, which gives the
    // ray from the eye that its colour depends on.
    sky.Build(glm::inverse(projection * view), glm::vec3(0.0f), colours);
    const auto& vertices = sky.Vertices();
    ASSERT_EQ(vertices.size(),
              static_cast<std::size_t>((SkyBatch::kColumns + 1) * (SkyBatch::kRows + 1)));
    // The positions stay in clip space, where z 1 is the far plane under this projection.
    EXPECT_EQ(vertices.front().position, glm::vec3(-1.0f, -1.0f, 1.0f));
    EXPECT_EQ(vertices.back().position, glm::vec3(1.0f, 1.0f, 1.0f));
    EXPECT_GT(vertices.back().emission.b, vertices.back().emission.r) << "towards the zenith";
    EXPECT_GT(vertices.front().emission.g, 0.0f) << "into the haze";
    for (const BatchVertex& vertex : vertices)
        EXPECT_EQ(vertex.color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "lit by nothing";

    // Every cell's two triangles turn clockwise on the screen, as the meshes' front faces do,
    // and together they cover it: areas summing to the 2 x 2 of clip space.
    float area = 0.0f;
    const auto& indices = sky.Indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec2 a(vertices[indices[i]].position);
        const glm::vec2 b(vertices[indices[i + 1]].position);
        const glm::vec2 c(vertices[indices[i + 2]].position);
        // With y upwards a clockwise triangle has a negative area: (-1, -1), (-1, 1), (1, 1) gives
        // -2, half the screen. Subtracting it below makes the sum positive.
        const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        EXPECT_LT(signedArea, 0.0f) << "triangle " << i / 3;
        area -= signedArea;
    }
    EXPECT_NEAR(area, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
