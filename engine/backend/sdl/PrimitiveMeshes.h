#pragma once
// The primitive meshes that mesh renderers name, generated in code once at start-up: a unit
// box, a cylinder and a capsule two units high with radius 0.5, a sphere of diameter 1, and a
// unit quad in the x-y plane facing -z (towards a camera that looks along +z). All are centred
// on the origin. Triangles wind counter-clockwise seen from outside (outward normal =
// cross(b - a, c - a)); the renderer sets its front-face rule to match its view mapping.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

inline constexpr int kPrimitiveMeshCount = 5;

inline int PrimitiveIndex(PrimitiveMesh mesh) {
    return static_cast<int>(mesh);
}

// How finely the round meshes (cylinder, sphere, capsule) are divided. A mesh a few dozen
// pixels across looks the same with fewer triangles, and on a software renderer each triangle
// that faces the camera costs as much to set up as many pixels cost to fill.
// The tiny detail is for meshes a few pixels across (hands, arms, far heads): a four-sided
// form that covers the same pixels as a round one at that size.
enum class MeshDetail : std::uint8_t { Full = 0, Medium = 1, Low = 2, Tiny = 3 };
inline constexpr int kMeshDetailCount = 4;

// Faceted where the shape has edges (box, quad, cylinder caps), smooth on curved surfaces.
// Every detail has the same size; boxes and quads are the same at every detail.
MeshData BuildPrimitiveMesh(PrimitiveMesh mesh, MeshDetail detail = MeshDetail::Full);

}  // namespace engine
