#include "engine/backend/sdl/VisibleSky.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr std::size_t kMostOutlinePoints = 32;
constexpr float kPi = 3.14159265f;

// Where the segment from a to b crosses the line on which `distance` is 0, given the two ends'
// distances (of opposite signs). Worked out from the end that comes first in a fixed order, so
// the two pieces on either side of an edge, and the grid's triangles on either side of a shared
// side, get the very same point.
template <typename Corner>
Corner Crossing(const Corner& a, float da, const Corner& b, float db) {
    const bool aFirst = a.position.x < b.position.x ||
                        (a.position.x == b.position.x && a.position.y < b.position.y);
    const Corner& from = aFirst ? a : b;
    const Corner& to = aFirst ? b : a;
    const float dFrom = aFirst ? da : db;
    const float dTo = aFirst ? db : da;
    const float t = dFrom / (dFrom - dTo);
    return {from.position + (to.position - from.position) * t,
            from.colour + (to.colour - from.colour) * t};
}

// The screen points (normalised device coordinates) of the part of a unit box, under
// `clipFromModel`, between the near and the far plane: its corners there and the crossings of
// its edges with either plane. What the rasterizer fills of the box is their convex hull.
std::size_t BoxScreenPoints(const glm::mat4& clipFromModel,
                            std::array<glm::vec2, kMostOutlinePoints>& points) {
    std::array<glm::vec4, 8> clip{};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                               (i & 4) ? 0.5f : -0.5f, 1.0f);
        clip[static_cast<std::size_t>(i)] = clipFromModel * corner;
    }
    // Signed distances from the near plane (z = -w) and the far plane (z = w), inside >= 0.
    const auto nearDistance = [](const glm::vec4& p) { return p.z + p.w; };
    const auto farDistance = [](const glm::vec4& p) { return p.w - p.z; };
    const auto between = [&](const glm::vec4& p) {
        return nearDistance(p) >= 0.0f && farDistance(p) >= 0.0f && p.w > 0.0f;
    };
    std::size_t count = 0;
    const auto add = [&](const glm::vec4& p) { points[count++] = glm::vec2(p) / p.w; };
    for (const glm::vec4& p : clip) {
        if (between(p))
            add(p);
    }
    for (int i = 0; i < 8; ++i) {
        for (int axis = 1; axis < 8; axis <<= 1) {
            if ((i & axis) != 0)
                continue;
            const glm::vec4& a = clip[static_cast<std::size_t>(i)];
            const glm::vec4& b = clip[static_cast<std::size_t>(i | axis)];
            for (const bool nearPlane : {true, false}) {
                const float da = nearPlane ? nearDistance(a) : farDistance(a);
                const float db = nearPlane ? nearDistance(b) : farDistance(b);
                if ((da >= 0.0f) == (db >= 0.0f))
                    continue;
                glm::vec4 crossing = a + (b - a) * (da / (da - db));
                // On the plane by construction; the other plane decides.
                if (nearDistance(crossing) >= -1e-6f * std::abs(crossing.w) &&
                    farDistance(crossing) >= -1e-6f * std::abs(crossing.w) && crossing.w > 0.0f)
                    add(crossing);
            }
        }
    }
    return count;
}

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of points[0, count), counter-clockwise, into `hull`; returns its size.
std::size_t ConvexHull(std::array<glm::vec2, kMostOutlinePoints>& points, std::size_t count,
                       std::array<glm::vec2, kMostOutlinePoints + 1>& hull) {
    if (count < 3)
        return 0;
    std::sort(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        while (size >= 2 && Cross(hull[size - 2], hull[size - 1], points[i]) <= 0.0f)
            --size;
        hull[size++] = points[i];
    }
    const std::size_t lower = size + 1;
    for (std::size_t i = count - 1; i-- > 0;) {
        while (size >= lower && Cross(hull[size - 2], hull[size - 1], points[i]) <= 0.0f)
            --size;
        hull[size++] = points[i];
    }
    return size - 1;  // the last point is the first again
}

// How far from the eye the near plane's window reaches: its farthest corner.
float NearWindowReach(const glm::mat4& viewProjection, glm::vec3 eye) {
    const glm::mat4 worldFromClip = glm::inverse(viewProjection);
    float reach = 0.0f;
    for (const glm::vec2 corner : {glm::vec2(-1.0f, -1.0f), glm::vec2(1.0f, -1.0f),
                                   glm::vec2(1.0f, 1.0f), glm::vec2(-1.0f, 1.0f)}) {
        const glm::vec4 point = worldFromClip * glm::vec4(corner, -1.0f, 1.0f);
        reach = std::max(reach, glm::length(glm::vec3(point) / point.w - eye));
    }
    return reach;
}

// Whether a unit box under `model` comes within `reach` of the eye.
bool Reaches(const glm::mat4& model, glm::vec3 eye, float reach) {
    const glm::vec3 local = glm::vec3(glm::inverse(model) * glm::vec4(eye, 1.0f));
    const glm::vec3 nearest = glm::clamp(local, glm::vec3(-0.5f), glm::vec3(0.5f));
    return glm::length(glm::vec3(model * glm::vec4(nearest, 1.0f)) - eye) <= reach;
}

}  // namespace

VisibleSky::VisibleSky() {
    outlines_.reserve(kMostMeasured);
    candidates_.reserve(256);
    for (auto* corners : {&corners_, &nextCorners_})
        corners->reserve(4096);
    for (auto* pieces : {&pieces_, &nextPieces_})
        pieces->reserve(1024);
}

void VisibleSky::FindOutlines(std::span<const MeshDraw> opaque, const glm::mat4& viewProjection,
                              glm::vec3 eye, glm::ivec2 framebufferSize) {
    outlines_.clear();
    // With a margin: a box this close to the eye may cross the near plane's window.
    const float nearReach = 2.0f * NearWindowReach(viewProjection, eye);
    const glm::vec2 pixelsPerUnit = glm::vec2(framebufferSize) * 0.5f;
    const float screenArea = 4.0f;  // normalised device coordinates span 2 x 2
    const float smallest = kSmallestShare * screenArea;
    // The projected size of a unit at depth 1, on each axis of the screen, at most.
    const glm::vec2 projection(
        glm::length(glm::vec3(viewProjection[0][0], viewProjection[1][0], viewProjection[2][0])),
        glm::length(glm::vec3(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1])));
    // The boxes that may be large enough, by the size of their bounding sphere on screen.
    candidates_.clear();
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        const MeshDraw& draw = opaque[i];
        if (draw.mesh != PrimitiveIndex(PrimitiveMesh::Box))
            continue;
        const glm::mat4& model = draw.instance.model;
        const float radius =
            0.5f * (glm::length(glm::vec3(model[0])) + glm::length(glm::vec3(model[1])) +
                    glm::length(glm::vec3(model[2])));
        const float nearest = draw.viewDepth - radius;
        float estimate = std::numeric_limits<float>::max();
        if (nearest > 0.0f) {
            const glm::vec2 extent = projection * (radius / nearest);
            estimate = kPi * extent.x * extent.y;
            if (estimate < smallest)
                continue;
        }
        // A mirrored box streams its far faces; one near the eye may be open to it.
        if (glm::determinant(glm::mat3(model)) <= 0.0f)
            continue;
        if (glm::distance(glm::vec3(model[3]), eye) - radius <= nearReach &&
            Reaches(model, eye, nearReach))
            continue;
        candidates_.push_back({estimate, static_cast<std::uint32_t>(i)});
    }
    if (candidates_.size() > kMostMeasured) {
        std::nth_element(candidates_.begin(), candidates_.begin() + kMostMeasured - 1,
                         candidates_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        candidates_.resize(kMostMeasured);
    }
    std::array<glm::vec2, kMostOutlinePoints> points{};
    std::array<glm::vec2, kMostOutlinePoints + 1> hull{};
    for (const auto& candidate : candidates_) {
        const glm::mat4& model = opaque[candidate.second].instance.model;
        const std::size_t count = BoxScreenPoints(viewProjection * model, points);
        const std::size_t corners = ConvexHull(points, count, hull);
        if (corners < 3)
            continue;
        Outline outline;
        float area = 0.0f;
        for (std::size_t i = 0; i < corners; ++i)
            area += Cross(glm::vec2(0.0f), hull[i], hull[(i + 1) % corners]);
        outline.area = 0.5f * area;
        if (outline.area < smallest || corners > kMostCorners)
            continue;
        outline.min = outline.max = hull[0];
        for (std::size_t i = 0; i < corners; ++i) {
            const glm::vec2 p = hull[i];
            const glm::vec2 q = hull[(i + 1) % corners];
            outline.min = glm::min(outline.min, p);
            outline.max = glm::max(outline.max, p);
            // The inward normal in pixels (the hull runs counter-clockwise), then the same
            // line in device coordinates, moved in by the inset.
            const glm::vec2 along = (q - p) * pixelsPerUnit;
            const float length = glm::length(along);
            if (length < 1e-4f)
                continue;
            const glm::vec2 inward = glm::vec2(-along.y, along.x) / length;
            const glm::vec2 normal = inward * pixelsPerUnit;
            outline.edges[outline.edgeCount++] =
                glm::vec3(normal, glm::dot(normal, p) + kInsetPixels);
        }
        if (outline.edgeCount >= 3)
            outlines_.push_back(outline);
    }
    std::sort(outlines_.begin(), outlines_.end(),
              [](const Outline& a, const Outline& b) { return a.area > b.area; });
    if (outlines_.size() > kMostCuts)
        outlines_.resize(kMostCuts);
}

void VisibleSky::AddPiece(const Corner* corners, std::size_t count) {
    Piece piece{static_cast<std::uint32_t>(nextCorners_.size()), static_cast<std::uint32_t>(count),
                corners[0].position, corners[0].position};
    for (std::size_t i = 0; i < count; ++i) {
        piece.min = glm::min(piece.min, corners[i].position);
        piece.max = glm::max(piece.max, corners[i].position);
        nextCorners_.push_back(corners[i]);
    }
    nextPieces_.push_back(piece);
}

void VisibleSky::Cut(const Outline& outline) {
    nextCorners_.clear();
    nextPieces_.clear();
    std::array<Corner, kMostPieceCorners> rest{};
    std::array<Corner, kMostPieceCorners> inside{};
    std::array<Corner, kMostPieceCorners> outside{};
    std::array<float, kMostPieceCorners> distance{};
    for (const Piece& piece : pieces_) {
        const Corner* corners = corners_.data() + piece.first;
        if (piece.max.x <= outline.min.x || piece.min.x >= outline.max.x ||
            piece.max.y <= outline.min.y || piece.min.y >= outline.max.y ||
            piece.count + outline.edgeCount > kMostPieceCorners) {
            AddPiece(corners, piece.count);
            continue;
        }
        // What lies outside each edge in turn, of what lay inside the edges before it, is a
        // piece of the sky; what lies inside all of them is covered.
        std::copy(corners, corners + piece.count, rest.begin());
        std::size_t restCount = piece.count;
        for (std::size_t e = 0; e < outline.edgeCount && restCount >= 3; ++e) {
            const glm::vec3 edge = outline.edges[e];
            bool anyOutside = false;
            bool anyInside = false;
            for (std::size_t i = 0; i < restCount; ++i) {
                distance[i] = glm::dot(glm::vec2(edge), rest[i].position) - edge.z;
                (distance[i] >= 0.0f ? anyInside : anyOutside) = true;
            }
            if (!anyOutside)
                continue;
            if (!anyInside) {
                AddPiece(rest.data(), restCount);
                restCount = 0;
                break;
            }
            std::size_t insideCount = 0;
            std::size_t outsideCount = 0;
            for (std::size_t i = 0; i < restCount; ++i) {
                const std::size_t j = i + 1 < restCount ? i + 1 : 0;
                if (distance[i] >= 0.0f)
                    inside[insideCount++] = rest[i];
                else
                    outside[outsideCount++] = rest[i];
                if ((distance[i] >= 0.0f) != (distance[j] >= 0.0f)) {
                    const Corner crossing = Crossing(rest[i], distance[i], rest[j], distance[j]);
                    inside[insideCount++] = crossing;
                    outside[outsideCount++] = crossing;
                }
            }
            if (outsideCount >= 3)
                AddPiece(outside.data(), outsideCount);
            std::copy(inside.begin(), inside.begin() + static_cast<std::ptrdiff_t>(insideCount),
                      rest.begin());
            restCount = insideCount;
        }
    }
    corners_.swap(nextCorners_);
    pieces_.swap(nextPieces_);
}

void VisibleSky::Build(const SkyBatch& sky, std::span<const MeshDraw> opaque,
                       const glm::mat4& viewProjection, glm::vec3 eye, glm::ivec2 framebufferSize) {
    const std::vector<BatchVertex>& grid = sky.Vertices();
    const std::vector<std::uint32_t>& triangles = sky.Indices();
    nextCorners_.clear();
    nextPieces_.clear();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        std::array<Corner, 3> corners{};
        for (std::size_t k = 0; k < 3; ++k) {
            const BatchVertex& vertex = grid[triangles[i + k]];
            corners[k] = {glm::vec2(vertex.position), glm::vec3(vertex.emission)};
        }
        AddPiece(corners.data(), corners.size());
    }
    corners_.swap(nextCorners_);
    pieces_.swap(nextPieces_);
    FindOutlines(opaque, viewProjection, eye, framebufferSize);
    for (const Outline& outline : outlines_)
        Cut(outline);

    vertices_.clear();
    indices_.clear();
    const BatchVertex model = grid.empty() ? BatchVertex{} : grid.front();
    for (const Piece& piece : pieces_) {
        const auto first = static_cast<std::uint32_t>(vertices_.size());
        for (std::size_t i = 0; i < piece.count; ++i) {
            const Corner& corner = corners_[piece.first + i];
            BatchVertex vertex = model;
            vertex.position = glm::vec3(corner.position, model.position.z);
            vertex.emission = glm::vec4(corner.colour, 0.0f);
            vertices_.push_back(vertex);
        }
        for (std::uint32_t i = 1; i + 1 < piece.count; ++i)
            indices_.insert(indices_.end(), {first, first + i, first + i + 1});
    }
}

}  // namespace engine
