/*
 * Turns meshes, sprites and a sky grid into flat vertex arrays with 32-bit triangle indices. In
 * each batch Build starts the streams over and Append extends them, except that the sky's grid is
 * laid out once and its Build only recolours it. Indices count from the start of the whole stream,
 * so a caller can note the index count between appends and draw each range from the same buffers.
 * MeshBatch tracks its used length apart from its storage, while SpriteBatch relies on the
 * vectors' own sizes.
 */
#include "engine/backend/sdl/DrawBatch.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

MeshBatch::MeshSet AllPrimitiveMeshes() {
    MeshBatch::MeshSet meshes;
    for (int mesh = 0; mesh < kPrimitiveMeshCount; ++mesh) {
        for (int detail = 0; detail < kMeshDetailCount; ++detail) {
            meshes[static_cast<std::size_t>(mesh)][static_cast<std::size_t>(detail)] =
                BuildPrimitiveMesh(static_cast<PrimitiveMesh>(mesh),
                                   static_cast<MeshDetail>(detail));
        }
    }
    return meshes;
}

}  // namespace

MeshBatch::MeshBatch() : MeshBatch(AllPrimitiveMeshes()) {}

MeshBatch::MeshBatch(MeshSet meshes) : meshes_(std::move(meshes)) {}

// Only the counts are reset; old entries stay in storage and are overwritten by Append.
void MeshBatch::Build(std::span<const MeshDraw> draws, glm::vec3 eye) {
    vertexCount_ = 0;
    indexCount_ = 0;
    Append(draws, eye);
}

// Grows size rather than mere capacity, because the callers write into existing elements. With 900
// of 1000 entries used and 200 more wanted, the size becomes max(1100, 2000) = 2000. A resize can
// move the storage, so pointers into the streams must be taken after this call.
void MeshBatch::Reserve(std::size_t vertices, std::size_t indices) {
    if (vertices_.size() < vertexCount_ + vertices)
        vertices_.resize(std::max(vertexCount_ + vertices, vertices_.size() * 2));
    if (indices_.size() < indexCount_ + indices)
        indices_.resize(std::max(indexCount_ + indices, indices_.size() * 2));
}

void MeshBatch::Append(std::span<const MeshDraw> draws, glm::vec3 eye) {
    for (const MeshDraw& draw : draws) {
        const auto detail = static_cast<std::size_t>(draw.detail);
        // A draw with an unknown mesh or detail is skipped and adds nothing. A negative detail
        // becomes a huge unsigned value, so the upper bound catches it too.
        if (draw.mesh < 0 || draw.mesh >= kPrimitiveMeshCount || detail >= kMeshDetailCount)
            continue;
        const MeshData& mesh = meshes_[static_cast<std::size_t>(draw.mesh)][detail];
        const std::size_t meshVertices = mesh.vertices.size();
        const std::vector<std::uint16_t>& indices = mesh.indices;
        // Room for the uncut mesh, the most it can add, so the loops below write without further
        // checks.
        Reserve(meshVertices, indices.size());
        if (positions_.size() < meshVertices)
            positions_.resize(meshVertices);
        const glm::mat4& model = draw.instance.model;
        const glm::vec3 c0(model[0]);
        const glm::vec3 c1(model[1]);
        const glm::vec3 c2(model[2]);
        const glm::vec3 c3(model[3]);
        // Normals follow the inverse transpose of the rotation and scale; without shear that
        // is each column divided by its squared length.
        const glm::vec3 n0 = c0 / std::max(glm::dot(c0, c0), 1e-8f);
        // The floor on the squared length keeps a column scaled to zero from dividing by zero.
        const glm::vec3 n1 = c1 / std::max(glm::dot(c1, c1), 1e-8f);
        const glm::vec3 n2 = c2 / std::max(glm::dot(c2, c2), 1e-8f);
        glm::vec3* positions = positions_.data();
        for (std::size_t v = 0; v < meshVertices; ++v) {
            const glm::vec3& p = mesh.vertices[v].position;
            positions[v] = c0 * p.x + c1 * p.y + c2 * p.z + c3;
        }
        // Only the triangles that face the eye go out (culling here spares the driver the
        // triangles it would set up only to drop), and only the vertices they use.
        streamed_.assign(meshVertices, kNotStreamed);
        std::uint32_t* streamed = streamed_.data();
        BatchVertex* vertices = vertices_.data();
        std::uint32_t* out = indices_.data();
        // The counts run in locals and are stored back after the mesh's last triangle.
        auto vertexCount = static_cast<std::uint32_t>(vertexCount_);
        std::size_t indexCount = indexCount_;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const glm::vec3& a = positions[indices[i]];
            const glm::vec3& b = positions[indices[i + 1]];
            const glm::vec3& c = positions[indices[i + 2]];
            // Positive when the eye is on the side the counter-clockwise winding faces; edge-on
            // and zero-area triangles give 0 and are dropped.
            if (glm::dot(glm::cross(b - a, c - a), eye - a) <= 0.0f)
                continue;
            for (std::size_t corner = i; corner < i + 3; ++corner) {
                const std::uint16_t index = indices[corner];
                // A vertex is written when the first kept triangle needs it; later triangles reuse
                // its recorded stream position.
                if (streamed[index] == kNotStreamed) {
                    streamed[index] = vertexCount;
                    const glm::vec3& n = mesh.vertices[index].normal;
                    vertices[vertexCount++] = {positions[index], n0 * n.x + n1 * n.y + n2 * n.z,
                                               draw.instance.color, draw.instance.emission};
                }
                out[indexCount++] = streamed[index];
            }
        }
        vertexCount_ = vertexCount;
        indexCount_ = indexCount;
    }
}

void MeshBatch::AppendVertices(std::span<const BatchVertex> vertices,
                               std::span<const std::uint32_t> indices) {
    Reserve(vertices.size(), indices.size());
    // Taken before the count moves on: with 500 vertices held, incoming indices 0, 1, 2 become
    // 500, 501, 502.
    const auto base = static_cast<std::uint32_t>(vertexCount_);
    std::copy(vertices.begin(), vertices.end(),
              vertices_.begin() + static_cast<std::ptrdiff_t>(vertexCount_));
    vertexCount_ += vertices.size();
    for (const std::uint32_t index : indices)
        indices_[indexCount_++] = base + index;
}

void SpriteBatch::Build(const std::vector<Sprite>& sprites, glm::vec3 axisX, glm::vec3 axisY) {
    vertices_.clear();
    indices_.clear();
    Append(sprites, axisX, axisY);
}

void SpriteBatch::Append(const std::vector<Sprite>& sprites, glm::vec3 axisX, glm::vec3 axisY) {
    constexpr glm::vec2 kCorners[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const Sprite& sprite : sprites) {
        const glm::vec3 centre(sprite.positionSize);
        const float half = sprite.positionSize.w;
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const glm::vec2& corner : kCorners) {
            vertices_.push_back(
                {centre + (axisX * corner.x + axisY * corner.y) * half, corner, sprite.color});
        }
        // Two triangles share the diagonal from the first to the third corner; the second sprite,
        // with base 4, gets 4, 5, 6 and 4, 6, 7.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Both gradients start at the horizon colour, so they meet without a seam at y = 0. The zenith is
// reached at y = 0.65 and the full haze at y = -0.6.
glm::vec3 SkyColour(const SkyColours& colours, glm::vec3 direction) {
    glm::vec3 colour = direction.y >= 0.0f ? glm::mix(colours.horizon, colours.zenith,
                                                      glm::smoothstep(0.0f, 0.65f, direction.y))
                                           : glm::mix(colours.horizon, colours.groundHaze,
                                                      glm::smoothstep(0.0f, 0.6f, -direction.y));
    // Clamped because the even power below would otherwise put a second glow opposite the sun.
    const float towardsSun = std::max(glm::dot(direction, colours.sunDirection), 0.0f);
    const float t2 = towardsSun * towardsSun;
    // The sixth power keeps the glow narrow: a cosine of 0.5 leaves 0.45 * 0.0156, about 0.007 of
    // sunGlow.
    return colour + colours.sunGlow * (0.45f * t2 * t2 * t2);
}

// Lays out 13 rows of 5 corners, 65 vertices, and 48 cells of 6 indices each. Positions and
// indices stay fixed from here on.
SkyBatch::SkyBatch() {
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) {
            const glm::vec3 clip(-1.0f + 2.0f * static_cast<float>(column) / kColumns,
                                 -1.0f + 2.0f * static_cast<float>(row) / kRows, 1.0f);
            vertices_.push_back({clip, glm::vec3(0.0f, 0.0f, -1.0f),
                                 glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f)});
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Rows are kColumns + 1 corners apart: row 1, column 2 gives corner 7 with 12 above
            // it.
            const auto corner = static_cast<std::uint32_t>(row * (kColumns + 1) + column);
            const std::uint32_t above = corner + kColumns + 1;
            indices_.insert(indices_.end(),
                            {corner, above, above + 1, corner, above + 1, corner + 1});
        }
    }
}

void SkyBatch::Build(const glm::mat4& inverseViewProjection, glm::vec3 eye,
                     const SkyColours& colours) {
    for (BatchVertex& vertex : vertices_) {
        // Takes the corner back from clip space to world space; the division by w below undoes the
        // projection.
        const glm::vec4 far = inverseViewProjection * glm::vec4(vertex.position, 1.0f);
        const glm::vec3 ray = glm::vec3(far) / far.w - eye;
        const float length = glm::length(ray);
        // A zero-length ray gets a fixed forward direction instead of NaNs.
        const glm::vec3 direction = length > 0.0f ? ray / length : glm::vec3(0.0f, 0.0f, 1.0f);
        vertex.emission = glm::vec4(SkyColour(colours, direction), 0.0f);
    }
}

}  // namespace engine
