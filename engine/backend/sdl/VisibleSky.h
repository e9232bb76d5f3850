#pragma once
// The sky's grid cut down to where it can show. The sky is drawn after the opaque meshes at the
// far plane, so the depth test turns it away wherever a mesh covers the pixel; but a software
// renderer pays for every 4 x 4 block a triangle touches, turned away or not, and most of the
// screen is ground, towers and roofs. So the parts of the grid that lie inside the outline of a
// large opaque box (which certainly covers them: a box's faces that face the eye fill its
// outline) are cut away before the grid is drawn. Each piece keeps the colours the grid's
// triangle gives it (the grid is flat on the screen, so its colours are linear there), and the
// outlines are drawn in by a pixel and a half, so every pixel that no mesh covers is still the
// sky's.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <utility>
#include <vector>

#include "engine/backend/sdl/DrawBatch.h"
#include "engine/backend/sdl/RenderFrame.h"

namespace engine {

class VisibleSky {
public:
    // Outlines cut from the sky at most, the largest first: each cut splits the pieces it
    // crosses, and a few large outlines take nearly all that can be taken.
    static constexpr std::size_t kMostCuts = 12;
    // Outlines smaller than this share of the screen are not worth the pieces they make.
    static constexpr float kSmallestShare = 0.01f;
    // Boxes whose outlines are worked out at most, those whose bounding spheres look largest.
    static constexpr std::size_t kMostMeasured = 20;
    // How far each outline is drawn in, in pixels.
    static constexpr float kInsetPixels = 1.5f;

    VisibleSky();

    // Cuts the outlines of the opaque boxes in `opaque` (seen from `eye` through
    // `viewProjection`, into a framebuffer of `framebufferSize` pixels) out of the grid of
    // `sky`. A box that reaches the near plane's window is left alone: the near plane opens it,
    // and its far side, which faces away, is not drawn.
    void Build(const SkyBatch& sky, std::span<const MeshDraw> opaque,
               const glm::mat4& viewProjection, glm::vec3 eye, glm::ivec2 framebufferSize);

    const std::vector<BatchVertex>& Vertices() const { return vertices_; }
    // Clockwise on screen, as the grid's.
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

private:
    static constexpr std::size_t kMostCorners = 16;
    static constexpr std::size_t kMostPieceCorners = 24;

    // An outline's edges as lines on the screen (normalised device coordinates): a point is
    // inside where dot(normal, point) >= offset for every edge.
    struct Outline {
        std::array<glm::vec3, kMostCorners> edges{};  // normal.x, normal.y, offset
        std::size_t edgeCount = 0;
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        float area = 0.0f;
    };
    struct Corner {
        glm::vec2 position;
        glm::vec3 colour;
    };
    // A convex part of a grid triangle: its corners in the triangle's order, and its bounds.
    struct Piece {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
    };

    void FindOutlines(std::span<const MeshDraw> opaque, const glm::mat4& viewProjection,
                      glm::vec3 eye, glm::ivec2 framebufferSize);
    // Replaces the pieces with their parts outside `outline`.
    void Cut(const Outline& outline);
    // Adds a piece to the ones being made.
    void AddPiece(const Corner* corners, std::size_t count);

    std::vector<std::pair<float, std::uint32_t>> candidates_;  // estimated size, draw
    std::vector<Outline> outlines_;
    // The pieces, and those being made by a cut, with their corners.
    std::vector<Corner> corners_;
    std::vector<Piece> pieces_;
    std::vector<Corner> nextCorners_;
    std::vector<Piece> nextPieces_;
    std::vector<BatchVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
