#include "engine/backend/sdl/PrimitiveMeshes.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Segments around and rings from pole to pole of the round meshes at each detail. Low-poly
// look: few segments keep the silhouettes faceted and the vertex count small. Segments stay a
// multiple of four so that every detail spans the same width on both horizontal axes; rings
// stay even so that the equator is a ring.
struct Tessellation {
    int segments;
    int rings;
};

Tessellation TessellationOf(MeshDetail detail) {
    switch (detail) {
        case MeshDetail::Full:
            break;
        case MeshDetail::Medium:
            return {8, 6};
        case MeshDetail::Low:
            return {8, 4};
        case MeshDetail::Tiny:
            return {4, 2};
    }
    return {12, 8};
}

std::uint16_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
    mesh.vertices.push_back({position, normal});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

// A flat quad a, b, c, d given counter-clockwise as seen from outside.
void AddFace(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const auto ia = AddVertex(mesh, a, normal);
    const auto ib = AddVertex(mesh, b, normal);
    const auto ic = AddVertex(mesh, c, normal);
    const auto id = AddVertex(mesh, d, normal);
    mesh.indices.insert(mesh.indices.end(), {ia, ib, ic, ia, ic, id});
}

MeshData Box() {
    MeshData mesh;
    const float h = 0.5f;
    // +x, -x, +y, -y, +z, -z
    AddFace(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
    AddFace(mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
    AddFace(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
    AddFace(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    AddFace(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
    AddFace(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    const float h = 0.5f;
    AddFace(mesh, {-h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}, {h, -h, 0.0f});
    return mesh;
}

glm::vec3 Around(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A flat disc at height y, facing up (up = true) or down.
void AddCap(MeshData& mesh, int segments, float radius, float y, bool up) {
    const glm::vec3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
    const auto centre = AddVertex(mesh, {0.0f, y, 0.0f}, normal);
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int i = 0; i < segments; ++i) {
        AddVertex(mesh, Around(2.0f * kPi * i / segments, radius, y), normal);
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint16_t>(first + i);
        const auto b = static_cast<std::uint16_t>(first + (i + 1) % segments);
        // Angles grow from +x towards +z; seen from above that runs clockwise.
        if (up) {
            mesh.indices.insert(mesh.indices.end(), {centre, b, a});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, a, b});
        }
    }
}

MeshData Cylinder(int segments) {
    MeshData mesh;
    const float radius = 0.5f;
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0f * kPi * i / segments;
        const glm::vec3 normal = Around(angle, 1.0f, 0.0f);
        AddVertex(mesh, Around(angle, radius, -1.0f), normal);
        AddVertex(mesh, Around(angle, radius, 1.0f), normal);
    }
    for (int i = 0; i < segments; ++i) {
        const auto bottom = static_cast<std::uint16_t>(first + 2 * i);
        const auto top = static_cast<std::uint16_t>(bottom + 1);
        const auto nextBottom = static_cast<std::uint16_t>(bottom + 2);
        const auto nextTop = static_cast<std::uint16_t>(bottom + 3);
        mesh.indices.insert(mesh.indices.end(),
                            {bottom, top, nextTop, bottom, nextTop, nextBottom});
    }
    AddCap(mesh, segments, radius, 1.0f, true);
    AddCap(mesh, segments, radius, -1.0f, false);
    return mesh;
}

// A sphere of the given radius whose upper half is lifted by `stretch` and lower half lowered
// by it: a sphere when stretch is 0, a capsule otherwise.
MeshData RoundBody(Tessellation tessellation, float radius, float stretch) {
    MeshData mesh;
    const int segments = tessellation.segments;
    const int rings = tessellation.rings;
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = kPi * ring / rings;  // 0 at the top
        const float y = std::cos(polar);
        const float across = std::sin(polar);
        const float lift = ring <= rings / 2 ? stretch : -stretch;
        for (int i = 0; i <= segments; ++i) {
            const float angle = 2.0f * kPi * i / segments;
            const glm::vec3 normal{std::cos(angle) * across, y, std::sin(angle) * across};
            AddVertex(mesh, normal * radius + glm::vec3(0.0f, lift, 0.0f), normal);
        }
        // The capsule's straight middle: a second equator ring, lowered.
        if (stretch > 0.0f && ring == rings / 2) {
            for (int i = 0; i <= segments; ++i) {
                const float angle = 2.0f * kPi * i / segments;
                const glm::vec3 normal{std::cos(angle), 0.0f, std::sin(angle)};
                AddVertex(mesh, normal * radius - glm::vec3(0.0f, stretch, 0.0f), normal);
            }
        }
    }
    const int ringCount = rings + 1 + (stretch > 0.0f ? 1 : 0);
    const int stride = segments + 1;
    for (int ring = 0; ring + 1 < ringCount; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const auto upper = static_cast<std::uint16_t>(ring * stride + i);
            const auto lower = static_cast<std::uint16_t>(upper + stride);
            const auto upperNext = static_cast<std::uint16_t>(upper + 1);
            const auto lowerNext = static_cast<std::uint16_t>(lower + 1);
            // The poles are single points: their rings get one triangle per segment.
            if (ring + 2 < ringCount) {
                mesh.indices.insert(mesh.indices.end(), {upper, lowerNext, lower});
            }
            if (ring > 0)
                mesh.indices.insert(mesh.indices.end(), {upper, upperNext, lowerNext});
        }
    }
    return mesh;
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh, MeshDetail detail) {
    const Tessellation tessellation = TessellationOf(detail);
    switch (mesh) {
        case PrimitiveMesh::Box:
            return Box();
        case PrimitiveMesh::Cylinder:
            return Cylinder(tessellation.segments);
        case PrimitiveMesh::Sphere:
            return RoundBody(tessellation, 0.5f, 0.0f);
        case PrimitiveMesh::Capsule:
            return RoundBody(tessellation, 0.5f, 0.5f);
        case PrimitiveMesh::Quad:
            return Quad();
    }
    return Box();
}

}  // namespace engine
