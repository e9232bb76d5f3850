/*
 * Builds each primitive at each level of detail and checks the resulting vertices and indices as
 * plain data, without a window or graphics context. The table at the end feeds one case per shape
 * to both parameterised tests: one sends each detail through the shared shape check, the other
 * compares index counts between details. A new primitive needs a row there with its full extents.
 */
#include "engine/backend/sdl/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

namespace engine {
namespace {

struct MeshCase {
    const char* name;
    PrimitiveMesh mesh;
    glm::vec3 extent;  // full size along x, y, z
};

class PrimitiveMeshesTest : public ::testing::TestWithParam<MeshCase> {};

// A failed ASSERT here returns from this function only, so the caller still goes on to the next
// detail.
void CheckShape(const MeshCase& test, const MeshData& data) {
    ASSERT_FALSE(data.indices.empty());
    ASSERT_EQ(data.indices.size() % 3, 0u);

    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const MeshVertex& vertex : data.vertices) {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
        EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
    }
    const glm::vec3 size = high - low;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(size[axis], test.extent[axis], 1e-4f);
    // The sum of the two corners is twice the centre, so this allows the centre to be off by
    // 0.00005.
    EXPECT_NEAR(glm::length(low + high), 0.0f, 1e-4f) << "centred on the origin";

    for (std::size_t i = 0; i < data.indices.size(); i += 3) {
        ASSERT_LT(data.indices[i + 2], data.vertices.size());
        const glm::vec3 a = data.vertices[data.indices[i]].position;
        const glm::vec3 b = data.vertices[data.indices[i + 1]].position;
        const glm::vec3 c = data.vertices[data.indices[i + 2]].position;
        // The cross product points to the side from which a, b, c run counter-clockwise, and its
        // length is twice the triangle's area.
        const glm::vec3 facing = glm::cross(b - a, c - a);
        if (glm::length(facing) < 1e-9f)
            continue;  // the poles' slivers
        // For a convex shape around the origin, the direction from the origin to a triangle's
        // centroid leads outward: a box face at z = -0.5 has a centroid with z = -0.5. The quad is
        // flat in z = 0, so its centroid would give a dot product of zero; its front is taken to
        // face -z instead.
        const glm::vec3 outward =
            test.mesh == PrimitiveMesh::Quad ? glm::vec3(0, 0, -1) : (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(facing, outward), 0.0f) << test.name << " triangle " << i / 3;
    }
}

// Sizes as the mesh renderer documents them, and every triangle wound counter-clockwise seen
// from outside, so back-face culling never hides a visible face: at every detail.
TEST_P(PrimitiveMeshesTest, HasTheDocumentedSizeAndOutwardFacingTriangles) {
    const MeshCase& test = GetParam();
    // The cast relies on the details being numbered from 0 without gaps.
    for (int detail = 0; detail < kMeshDetailCount; ++detail) {
        SCOPED_TRACE("detail " + std::to_string(detail));
        CheckShape(test, BuildPrimitiveMesh(test.mesh, static_cast<MeshDetail>(detail)));
    }
}

// Lower details of the round meshes have fewer triangles; boxes and quads have one form.
TEST_P(PrimitiveMeshesTest, LowerDetailsHaveFewerTrianglesWhereTheShapeIsRound) {
    const MeshCase& test = GetParam();
    const std::size_t full = BuildPrimitiveMesh(test.mesh, MeshDetail::Full).indices.size();
    const std::size_t medium = BuildPrimitiveMesh(test.mesh, MeshDetail::Medium).indices.size();
    const std::size_t low = BuildPrimitiveMesh(test.mesh, MeshDetail::Low).indices.size();
    const std::size_t tiny = BuildPrimitiveMesh(test.mesh, MeshDetail::Tiny).indices.size();
    if (test.mesh == PrimitiveMesh::Box || test.mesh == PrimitiveMesh::Quad) {
        EXPECT_EQ(full, medium);
        EXPECT_EQ(medium, low);
        EXPECT_EQ(low, tiny);
    } else {
        EXPECT_GT(full, medium);
        // Medium and low may be equal for a round shape, but the next two checks still demand a
        // real drop from full to low and from low to tiny.
        EXPECT_GE(medium, low);
        EXPECT_GT(full, low);
        EXPECT_GT(low, tiny);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveMeshesTest,
                         ::testing::Values(MeshCase{"box", PrimitiveMesh::Box, {1, 1, 1}},
                                           MeshCase{"cylinder", PrimitiveMesh::Cylinder, {1, 2, 1}},
                                           MeshCase{"sphere", PrimitiveMesh::Sphere, {1, 1, 1}},
                                           MeshCase{"capsule", PrimitiveMesh::Capsule, {1, 2, 1}},
                                           MeshCase{"quad", PrimitiveMesh::Quad, {1, 1, 0}}),
                         [](const ::testing::TestParamInfo<MeshCase>& param) {
                             // The name becomes the end of the test's full name, so it must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace engine
