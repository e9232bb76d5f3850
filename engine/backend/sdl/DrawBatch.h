#pragma once
// Builds the vertex and index streams that draw many meshes or sprites in a single call. The
// meshes are put into world space on the CPU, in the order given (front to back for opaque
// meshes, back to front for transparent ones), and sprites become their four corners. On
// Mesa's software renderer each draw call and each instance of an instanced draw costs several
// microseconds before its first triangle, far more than transforming a few thousand vertices
// here; on a real GPU a stream this size costs next to nothing.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/backend/sdl/PrimitiveMeshes.h"
#include "engine/backend/sdl/RenderFrame.h"

namespace engine {

// A mesh vertex in world space, as the mesh shader reads it. The normal keeps the length the
// transform gave it; the shader normalises it.
struct BatchVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
    glm::vec4 emission;
};

// A sprite corner: its world position, where it lies on the sprite (-1..1 on both axes) and
// the sprite's colour.
struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 corner;
    glm::vec4 color;
};

class MeshBatch {
public:
    // The primitive meshes at every detail, by PrimitiveIndex and then MeshDetail.
    using MeshSet = std::array<std::array<MeshData, kMeshDetailCount>, kPrimitiveMeshCount>;

    // Every primitive mesh at every detail, as BuildPrimitiveMesh makes them.
    MeshBatch();
    explicit MeshBatch(MeshSet meshes);

    // Replaces the streams with `draws`, in their order, leaving out the triangles that face
    // away from `eye` (as back-face culling would). Storage is kept between frames.
    void Build(std::span<const MeshDraw> draws, glm::vec3 eye);
    // Adds `draws` after what the streams hold, in the same way: one stream can hold several
    // ranges of indices, each drawn by a call of its own.
    void Append(std::span<const MeshDraw> draws, glm::vec3 eye);
    // Adds ready-made vertices and their triangles (indices into `vertices`) after what the
    // streams hold, as they are: a range of its own (the sky's grid, in clip space).
    void AppendVertices(std::span<const BatchVertex> vertices,
                        std::span<const std::uint32_t> indices);

    std::span<const BatchVertex> Vertices() const { return {vertices_.data(), vertexCount_}; }
    std::span<const std::uint32_t> Indices() const { return {indices_.data(), indexCount_}; }

private:
    static constexpr std::uint32_t kNotStreamed = 0xffffffffu;

    // Makes room for `vertices` and `indices` more without shrinking what is held.
    void Reserve(std::size_t vertices, std::size_t indices);

    MeshSet meshes_;
    // The streams are the first vertexCount_ and indexCount_ entries: storage only grows, so a
    // frame writes each entry once instead of clearing and appending to a vector.
    std::vector<BatchVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::size_t vertexCount_ = 0;
    std::size_t indexCount_ = 0;
    // Per mesh being added: its vertices in world space, and where each went in the stream.
    std::vector<glm::vec3> positions_;
    std::vector<std::uint32_t> streamed_;
};

class SpriteBatch {
public:
    // Replaces the streams with `sprites`, each a square spanned by `axisX` and `axisY` times
    // its half size around its position.
    void Build(const std::vector<Sprite>& sprites, glm::vec3 axisX, glm::vec3 axisY);
    // Adds `sprites` after what the streams hold, in the same way: a range of indices of its
    // own, so one stream can hold sprites drawn by several calls.
    void Append(const std::vector<Sprite>& sprites, glm::vec3 axisX, glm::vec3 axisY);

    const std::vector<SpriteVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

private:
    std::vector<SpriteVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

// The colours of the sky: a gradient from the horizon up to the zenith, a haze below the
// horizon, and a glow around the sun.
struct SkyColours {
    glm::vec3 zenith{0.0f};
    glm::vec3 horizon{0.0f};
    glm::vec3 groundHaze{0.0f};
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};  // towards the sun, unit length
    glm::vec3 sunGlow{0.0f};
};

// The sky's colour seen along `direction` (unit length).
glm::vec3 SkyColour(const SkyColours& colours, glm::vec3 direction);

// The sky as a coarse grid over the whole screen at the far plane, in clip space, each corner
// coloured by the view ray through it. The gradient changes slowly, so a few dozen cells show
// it smoothly; on a software renderer a per-pixel sky would cost more than the rest of the
// scene's pixels. Its vertices are mesh vertices with no base colour and the sky as their
// emission, so the mesh program draws them, with no view transform and no fog.
class SkyBatch {
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 12;

    SkyBatch();
    // Colours the corners for the view whose inverse view-projection is given, seen from `eye`.
    void Build(const glm::mat4& inverseViewProjection, glm::vec3 eye, const SkyColours& colours);
    const std::vector<BatchVertex>& Vertices() const { return vertices_; }
    // Clockwise on screen, as the meshes' front faces.
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

private:
    std::vector<BatchVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
