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

void MeshBatch::Build(std::span<const MeshDraw> draws, glm::vec3 eye) {
    vertices_.clear();
    indices_.clear();
    for (const MeshDraw& draw : draws) {
        const auto detail = static_cast<std::size_t>(draw.detail);
        if (draw.mesh < 0 || draw.mesh >= kPrimitiveMeshCount || detail >= kMeshDetailCount)
            continue;
        const MeshData& mesh = meshes_[static_cast<std::size_t>(draw.mesh)][detail];
        const glm::mat4& model = draw.instance.model;
        const glm::vec3 c0(model[0]);
        const glm::vec3 c1(model[1]);
        const glm::vec3 c2(model[2]);
        const glm::vec3 c3(model[3]);
        // Normals follow the inverse transpose of the rotation and scale; without shear that
        // is each column divided by its squared length.
        const glm::vec3 n0 = c0 / std::max(glm::dot(c0, c0), 1e-8f);
        const glm::vec3 n1 = c1 / std::max(glm::dot(c1, c1), 1e-8f);
        const glm::vec3 n2 = c2 / std::max(glm::dot(c2, c2), 1e-8f);
        positions_.clear();
        for (const MeshVertex& vertex : mesh.vertices) {
            const glm::vec3& p = vertex.position;
            positions_.push_back(c0 * p.x + c1 * p.y + c2 * p.z + c3);
        }
        // Only the triangles that face the eye go out (culling here spares the driver the
        // triangles it would set up only to drop), and only the vertices they use.
        streamed_.assign(mesh.vertices.size(), kNotStreamed);
        const std::vector<std::uint16_t>& indices = mesh.indices;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const glm::vec3& a = positions_[indices[i]];
            const glm::vec3& b = positions_[indices[i + 1]];
            const glm::vec3& c = positions_[indices[i + 2]];
            if (glm::dot(glm::cross(b - a, c - a), eye - a) <= 0.0f)
                continue;
            for (std::size_t corner = i; corner < i + 3; ++corner) {
                const std::uint16_t index = indices[corner];
                if (streamed_[index] == kNotStreamed) {
                    streamed_[index] = static_cast<std::uint32_t>(vertices_.size());
                    const glm::vec3& n = mesh.vertices[index].normal;
                    vertices_.push_back({positions_[index], n0 * n.x + n1 * n.y + n2 * n.z,
                                         draw.instance.color, draw.instance.emission});
                }
                indices_.push_back(streamed_[index]);
            }
        }
    }
}

void SpriteBatch::Build(const std::vector<Sprite>& sprites, glm::vec3 axisX, glm::vec3 axisY) {
    vertices_.clear();
    indices_.clear();
    constexpr glm::vec2 kCorners[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const Sprite& sprite : sprites) {
        const glm::vec3 centre(sprite.positionSize);
        const float half = sprite.positionSize.w;
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const glm::vec2& corner : kCorners) {
            vertices_.push_back(
                {centre + (axisX * corner.x + axisY * corner.y) * half, corner, sprite.color});
        }
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine
