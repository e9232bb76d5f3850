#pragma once
// The forward renderer: draws a RenderFrame with OpenGL 3.3. The opaque meshes go first in two
// batched draws, the near half and then the far half, front to back (a single shader and state,
// so there is nothing else to sort); then the sky over every pixel they left, at the far plane
// (it is the clear); then blob shadows, transparent meshes back to front (one draw), particles
// (one draw per blend), and the GUI on top. Lighting is a warm dusk sun, a
// sky-and-ground ambient and a soft distance fog that fades into the horizon colour.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/backend/sdl/DrawBatch.h"
#include "engine/backend/sdl/GlShaders.h"
#include "engine/backend/sdl/RenderFrame.h"
#include "engine/backend/sdl/VisibleSky.h"

namespace engine {

struct Lighting {
    // Low, warm and to the left behind the camera, so the fronts and tops the player sees are
    // lit and the right-hand sides fall into the cooler ambient.
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.55f, 0.62f, -0.56f));  // towards the sun
    glm::vec3 sunColor{0.78f, 0.60f, 0.46f};
    glm::vec3 skyAmbient{0.60f, 0.60f, 0.78f};
    glm::vec3 groundAmbient{0.44f, 0.36f, 0.40f};
    glm::vec3 zenith{0.25f, 0.33f, 0.62f};
    glm::vec3 horizon{0.98f, 0.66f, 0.52f};
    glm::vec3 groundHaze{0.52f, 0.40f, 0.48f};
    glm::vec3 sunGlow{1.00f, 0.78f, 0.45f};
    float fogStart = 25.0f;
    float fogDensity = 0.018f;
    float fogMax = 0.85f;
};

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False with the reason in `error`.
    bool Init(std::string* error);
    // Builds the frame's vertex streams and hands them to the driver's buffers, drawing
    // nothing, so it can run while the driver still finishes the frame before (the buffers
    // are orphaned, never waited for). Draw then draws what it built.
    void Prepare(const RenderFrame& frame, glm::ivec2 framebufferSize);
    // Draws the frame into the current framebuffer of the given pixel size, preparing it first
    // unless Prepare was just called for it.
    void Draw(const RenderFrame& frame, glm::ivec2 framebufferSize);
    // Draws a tiny frame with every kind of thing a frame can hold, into the current
    // framebuffer (the next frame covers it). A driver that prepares its shaders for each
    // state on first use (Mesa's software renderer compiles them) does it here, so call this
    // when a frame has time to spare, before the first frame with a whole scene.
    void WarmUp(glm::ivec2 framebufferSize);
    // Draw calls the last Draw issued (for the benchmarks).
    int DrawCalls() const { return drawCalls_; }

    Lighting& lighting() { return lighting_; }
    // A 1 x 1 white texture, for GUI quads without a texture of their own.
    std::uint32_t WhiteTexture() const { return whiteTexture_; }

private:
    // A corner of a GUI rectangle, as the GUI shader reads it.
    struct GuiVertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;
        glm::vec3 shape;  // half width, half height, corner radius
    };

    int drawCalls_ = 0;
    // A vertex array over a vertex and an index buffer refilled every frame.
    struct StreamBuffers {
        std::uint32_t vao = 0;
        std::uint32_t vertices = 0;
        std::uint32_t indices = 0;
        std::size_t vertexCapacity = 0;
        std::size_t indexCapacity = 0;
    };

    // GUI quads that share a texture, a program (square corners or shaped) and a filter (the
    // nearest texel where texels lie on pixels), drawn by one call.
    struct GuiRun {
        std::uint32_t texture;
        bool shaped;
        bool nearest;
        std::size_t firstQuad;
        std::size_t quads;
    };

    void DrawOpaque(const RenderFrame& frame);
    void DrawSky();
    void DrawShadows(const RenderFrame& frame);
    void DrawTransparent(const RenderFrame& frame);
    void DrawParticles(const RenderFrame& frame);
    // The GUI quads from `firstQuad` on, in order.
    void PrepareGui(const RenderFrame& frame, std::size_t firstQuad);
    void DrawGui(glm::ivec2 framebufferSize);
    struct MeshUniforms {
        int viewProjection = -1, sunDirection = -1, sunColor = -1, skyAmbient = -1,
            groundAmbient = -1, fogColor = -1, fog = -1, cameraPosition = -1;
    };
    // A mesh program with its uniforms' locations.
    struct MeshProgram {
        GlProgram program;
        MeshUniforms uniforms;
    };

    // Puts `mesh` in use with the frame's view and lighting.
    void UseMeshProgram(const MeshProgram& mesh, const RenderFrame& frame);
    // Draws the mesh stream's indices from `first` to `end` in one call (with the mesh
    // program in use).
    void DrawMeshRange(std::size_t first, std::size_t end);
    // Draws the sprite stream's indices from `first` to `end` in one call.
    void DrawSprites(const RenderFrame& frame, std::size_t first, std::size_t end, float softFrom);
    // Copies what Prepare built into the stream buffers (the GUI's only, above a backdrop).
    void UploadStreams();
    void Release();

    struct SpriteUniforms {
        int viewProjection = -1, softFrom = -1;
    };
    struct GuiUniforms {
        int screenSize = -1, texture = -1;
    };

    Lighting lighting_;
    SpriteUniforms spriteUniforms_;
    GuiUniforms guiUniforms_;
    GuiUniforms guiPlainUniforms_;
    // The opaque meshes and the sky write an alpha of 1; the transparent meshes keep theirs.
    MeshProgram opaqueProgram_;
    MeshProgram meshProgram_;
    GlProgram spriteProgram_;
    // Rounded corners and ellipses; the plain program draws square-cornered quads.
    GlProgram guiProgram_;
    GlProgram guiPlainProgram_;
    // What Prepare built: the mesh stream's ranges (near opaque, far opaque, transparent, the
    // sky), the sprites and the GUI, or only the GUI above a backdrop over the whole screen.
    const RenderFrame* prepared_ = nullptr;
    std::optional<std::size_t> backdrop_;
    MeshBatch meshBatch_;
    std::size_t nearEnd_ = 0;
    std::size_t opaqueEnd_ = 0;
    std::size_t transparentEnd_ = 0;
    // One stream of sprites: the shadows, then the blended particles, then the added ones.
    SpriteBatch spriteBatch_;
    std::size_t shadowEnd_ = 0;
    std::size_t alphaEnd_ = 0;
    SkyBatch skyBatch_;
    VisibleSky visibleSky_;
    std::vector<GuiRun> guiRuns_;
    StreamBuffers meshStream_;
    StreamBuffers spriteStream_;
    std::vector<GuiVertex> guiStaging_;
    std::uint32_t guiVao_ = 0;
    std::uint32_t guiVertices_ = 0;
    std::size_t guiCapacity_ = 0;
    std::uint32_t whiteTexture_ = 0;
    // Samples the nearest texel: for textures whose texels lie one to one on pixels, where
    // filtering between neighbours gives the same picture at four times the texture reads.
    std::uint32_t nearestSampler_ = 0;
    bool ready_ = false;
};

}  // namespace engine
