#pragma once
// One frame's drawing, as plain data: the view, the opaque meshes sorted front to back, the
// transparent meshes sorted back to front, particle sprites, blob shadows and the GUI quads. The
// scene and GUI collectors fill it; the OpenGL renderer only draws it, so the renderer can be
// driven and measured without a scene.

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/backend/sdl/PrimitiveMeshes.h"

namespace engine {

// Where and how one mesh renderer draws.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};  // rgb added after lighting
};

struct MeshDraw {
    int mesh = 0;  // PrimitiveIndex
    MeshDetail detail = MeshDetail::Full;
    float viewDepth = 0.0f;  // distance in front of the camera, for sorting
    MeshInstance instance;
};

// A camera-facing particle, or (for shadows) a disc lying flat on the ground.
struct Sprite {
    glm::vec4 positionSize{0.0f};  // xyz world position, w half size
    glm::vec4 color{1.0f};
};

// Particles are drawn in two batches: blended over the scene (smoke, confetti) and added to it
// (fire, sparks).
enum class SpriteBlend : std::uint8_t { Alpha = 0, Additive = 1 };
inline constexpr std::size_t kSpriteBlendCount = 2;

// A rectangle of the GUI in window pixels (origin top left), optionally rounded and textured.
struct GuiQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;  // pixels; half the smaller side makes a circle or a pill
    bool ellipse = false;       // the ellipse inside the rectangle (a circle when square)
    std::uint32_t texture = 0;  // GL texture name; 0 draws a plain colour
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    // The texture's texels lie one to one on whole pixels (text at its own size): each pixel
    // takes its texel as it is, without filtering between neighbours.
    bool pixelExact = false;
};

struct RenderFrame {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};

    std::vector<MeshDraw> opaque;       // front to back once sorted
    std::vector<MeshDraw> transparent;  // back to front once sorted
    std::vector<Sprite> shadows;
    std::array<std::vector<Sprite>, kSpriteBlendCount> particles;  // by SpriteBlend
    std::vector<GuiQuad> gui;

    // Empties every list but keeps their storage, so a steady scene allocates nothing.
    void Clear() {
        opaque.clear();
        transparent.clear();
        shadows.clear();
        for (auto& batch : particles)
            batch.clear();
        gui.clear();
    }
};

// The last GUI quad that hides everything drawn before it: an opaque plain rectangle (no
// texture, square corners) over the whole framebuffer, like a splash or a full-screen menu's
// backdrop. Nothing when no quad does. The renderer then clears to its colour instead of
// drawing the world that would not show.
std::optional<std::size_t> CoveringBackdrop(const std::vector<GuiQuad>& gui,
                                            glm::ivec2 framebufferSize);

}  // namespace engine
