#include "engine/backend/sdl/GlRenderer.h"

#include "engine/backend/sdl/GlApi.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <span>
#include <vector>

#include "engine/backend/sdl/ProcessMemory.h"

namespace engine {
namespace {

void SetVec3(int location, glm::vec3 value) {
    glUniform3f(location, value.x, value.y, value.z);
}

// Replaces a streamed buffer's content, orphaning its old storage so the driver never waits
// for the previous frame's draws. Capacity grows by doubling and is kept.
template <typename T>
void Stream(GLenum target, GLuint buffer, std::span<const T> data, std::size_t& capacity) {
    const std::size_t bytes = data.size() * sizeof(T);
    glBindBuffer(target, buffer);
    if (bytes > capacity)
        capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// Streams a batch into its buffers. `Buffers` is the renderer's stream record: its vertex
// array, buffers and their capacities.
template <typename Buffers, typename Vertex>
void StreamBatch(Buffers& stream, std::span<const Vertex> vertices,
                 std::span<const std::uint32_t> indices) {
    glBindVertexArray(stream.vao);
    Stream(GL_ARRAY_BUFFER, stream.vertices, vertices, stream.vertexCapacity);
    Stream(GL_ELEMENT_ARRAY_BUFFER, stream.indices, indices, stream.indexCapacity);
}

// Draws `count` indices of the bound vertex array's index buffer from `first` on.
void DrawRange(std::size_t first, std::size_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
}

void FloatAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

GlRenderer::~GlRenderer() {
    Release();
}

void GlRenderer::Release() {
    if (!ready_)
        return;
    for (StreamBuffers* stream : {&meshStream_, &spriteStream_}) {
        glDeleteVertexArrays(1, &stream->vao);
        glDeleteBuffers(1, &stream->vertices);
        glDeleteBuffers(1, &stream->indices);
    }
    glDeleteVertexArrays(1, &guiVao_);
    glDeleteBuffers(1, &guiVertices_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteSamplers(1, &nearestSampler_);
    ready_ = false;
}

bool GlRenderer::Init(std::string* error) {
    const auto buildMesh = [error](MeshProgram& mesh, const char* name, const char* fragment) {
        if (!mesh.program.Build(name, shaders::kMeshVertex, fragment, error))
            return false;
        const GlProgram& program = mesh.program;
        mesh.uniforms = {program.Uniform("uViewProjection"),
                         program.Uniform("uSunDirection"),
                         program.Uniform("uSunColor"),
                         program.Uniform("uSkyAmbient"),
                         program.Uniform("uGroundAmbient"),
                         program.Uniform("uFogColor"),
                         program.Uniform("uFog"),
                         program.Uniform("uCameraPosition")};
        return true;
    };
    if (!buildMesh(opaqueProgram_, "opaque mesh", shaders::kMeshOpaqueFragment) ||
        !buildMesh(meshProgram_, "mesh", shaders::kMeshFragment) ||
        !spriteProgram_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error) ||
        !guiProgram_.Build("gui", shaders::kGuiVertex, shaders::kGuiFragment, error) ||
        !guiPlainProgram_.Build("plain gui", shaders::kGuiVertex, shaders::kGuiPlainFragment,
                                error)) {
        return false;
    }
    spriteUniforms_ = {spriteProgram_.Uniform("uViewProjection"),
                       spriteProgram_.Uniform("uSoftFrom")};
    guiUniforms_ = {guiProgram_.Uniform("uScreenSize"), guiProgram_.Uniform("uTexture")};
    guiPlainUniforms_ = {guiPlainProgram_.Uniform("uScreenSize"),
                         guiPlainProgram_.Uniform("uTexture")};
    // Every program is built: the compiler's own tables (Mesa keeps several megabytes of
    // built-in functions) can go, and the heap they took back to the system before the game
    // fills it again. So can the pages of LLVM's code that loading it and building the
    // programs touched (about 45 MB on Mesa's software renderer).
    glReleaseShaderCompiler();
    ReleaseStartupMemory();

    for (StreamBuffers* stream : {&meshStream_, &spriteStream_}) {
        glGenVertexArrays(1, &stream->vao);
        glGenBuffers(1, &stream->vertices);
        glGenBuffers(1, &stream->indices);
    }
    glBindVertexArray(meshStream_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, meshStream_.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshStream_.indices);
    constexpr auto kMeshStride = static_cast<GLsizei>(sizeof(BatchVertex));
    FloatAttribute(0, 3, kMeshStride, offsetof(BatchVertex, position));
    FloatAttribute(1, 3, kMeshStride, offsetof(BatchVertex, normal));
    FloatAttribute(2, 4, kMeshStride, offsetof(BatchVertex, color));
    FloatAttribute(3, 4, kMeshStride, offsetof(BatchVertex, emission));

    glBindVertexArray(spriteStream_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteStream_.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteStream_.indices);
    constexpr auto kSpriteStride = static_cast<GLsizei>(sizeof(SpriteVertex));
    FloatAttribute(0, 3, kSpriteStride, offsetof(SpriteVertex, position));
    FloatAttribute(1, 2, kSpriteStride, offsetof(SpriteVertex, corner));
    FloatAttribute(2, 4, kSpriteStride, offsetof(SpriteVertex, color));

    glGenVertexArrays(1, &guiVao_);
    glGenBuffers(1, &guiVertices_);
    glBindVertexArray(guiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, guiVertices_);
    constexpr auto kGuiStride = static_cast<GLsizei>(sizeof(GuiVertex));
    FloatAttribute(0, 2, kGuiStride, offsetof(GuiVertex, position));
    FloatAttribute(1, 2, kGuiStride, offsetof(GuiVertex, uv));
    FloatAttribute(2, 4, kGuiStride, offsetof(GuiVertex, color));
    FloatAttribute(3, 2, kGuiStride, offsetof(GuiVertex, local));
    FloatAttribute(4, 3, kGuiStride, offsetof(GuiVertex, shape));
    glBindVertexArray(0);

    const std::uint8_t white[] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    ready_ = true;
    return true;
}

void GlRenderer::Prepare(const RenderFrame& frame, glm::ivec2 framebufferSize) {
    prepared_ = &frame;
    backdrop_ = CoveringBackdrop(frame.gui, framebufferSize);
    if (backdrop_) {
        PrepareGui(frame, *backdrop_ + 1);
        UploadStreams();
        return;
    }
    const SkyColours colours{lighting_.zenith, lighting_.horizon, lighting_.groundHaze,
                             lighting_.sunDirection, lighting_.sunGlow};
    const glm::mat4 viewProjection = frame.projection * frame.view;
    skyBatch_.Build(glm::inverse(viewProjection), frame.cameraPosition, colours);
    visibleSky_.Build(skyBatch_, frame.opaque, viewProjection, frame.cameraPosition,
                      framebufferSize);

    // One stream for every mesh and the sky: the near half of the opaque meshes, the far half,
    // the transparent ones, then what can show of the sky's grid, each range drawn by a call of
    // its own (see Draw).
    const std::span<const MeshDraw> opaque(frame.opaque);
    const std::size_t nearHalf = opaque.size() / 2;
    meshBatch_.Build(opaque.first(nearHalf), frame.cameraPosition);
    nearEnd_ = meshBatch_.Indices().size();
    meshBatch_.Append(opaque.subspan(nearHalf), frame.cameraPosition);
    opaqueEnd_ = meshBatch_.Indices().size();
    meshBatch_.Append(frame.transparent, frame.cameraPosition);
    transparentEnd_ = meshBatch_.Indices().size();
    meshBatch_.AppendVertices(visibleSky_.Vertices(), visibleSky_.Indices());

    // Shadows lie flat (the disc's axes are world x and z); particles face the camera (the
    // view's right and up in world space).
    spriteBatch_.Build(frame.shadows, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    shadowEnd_ = spriteBatch_.Indices().size();
    const glm::mat4 cameraToWorld = glm::inverse(frame.view);
    const glm::vec3 right(cameraToWorld[0]);
    const glm::vec3 up(cameraToWorld[1]);
    spriteBatch_.Append(frame.particles[static_cast<std::size_t>(SpriteBlend::Alpha)], right, up);
    alphaEnd_ = spriteBatch_.Indices().size();
    spriteBatch_.Append(frame.particles[static_cast<std::size_t>(SpriteBlend::Additive)], right,
                        up);
    PrepareGui(frame, 0);
    UploadStreams();
}

void GlRenderer::UploadStreams() {
    if (!ready_)
        return;
    // Before the swap of the frame before, whose draws keep the storage they read: each stream
    // is orphaned, so the driver neither waits nor copies.
    if (!backdrop_) {
        StreamBatch(meshStream_, meshBatch_.Vertices(), meshBatch_.Indices());
        StreamBatch(spriteStream_, std::span(spriteBatch_.Vertices()),
                    std::span(spriteBatch_.Indices()));
    }
    if (!guiStaging_.empty()) {
        glBindVertexArray(guiVao_);
        Stream(GL_ARRAY_BUFFER, guiVertices_, std::span<const GuiVertex>(guiStaging_),
               guiCapacity_);
    }
    glBindVertexArray(0);
}

void GlRenderer::Draw(const RenderFrame& frame, glm::ivec2 framebufferSize) {
    drawCalls_ = 0;
    if (!ready_ || framebufferSize.x <= 0 || framebufferSize.y <= 0) {
        prepared_ = nullptr;
        return;
    }
    if (prepared_ != &frame)
        Prepare(frame, framebufferSize);
    prepared_ = nullptr;
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);

    // The view maps the left-handed world (x right, y up, z forward) to clip space without a
    // mirror, so triangles wound counter-clockwise from outside arrive clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    // Behind a GUI backdrop over the whole screen nothing shows: one clear to its colour, and
    // the quads above it. The boot splash is such a frame, and so needs none of the world's
    // shaders prepared by the driver before its first picture.
    if (backdrop_) {
        const glm::vec4 colour = frame.gui[*backdrop_].color;
        glClearColor(colour.r, colour.g, colour.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawGui(framebufferSize);
        glBindVertexArray(0);
        return;
    }

    // The opaque meshes go first, front to back, and the sky after them at the far plane, where
    // the depth test leaves it only the pixels they did not cover: it takes the place of
    // clearing colour, and no pixel is filled twice. Only the depth is cleared.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawOpaque(frame);
    DrawSky();
    DrawShadows(frame);
    DrawTransparent(frame);
    DrawParticles(frame);
    DrawGui(framebufferSize);
    glBindVertexArray(0);
    // The rest of the frame goes to the rasterizer threads now, not at the swap: they fill it
    // while this thread runs the next frame's logic and builds its streams, and the swap then
    // finds it done or nearly so.
    glFlush();
}

void GlRenderer::WarmUp(glm::ivec2 framebufferSize) {
    RenderFrame frame;
    frame.cameraPosition = {0.0f, 0.0f, -5.0f};
    frame.view = glm::lookAtLH(frame.cameraPosition, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    frame.projection = glm::perspectiveLH_NO(glm::radians(50.0f), 1.0f, 0.3f, 100.0f);
    MeshDraw box;
    box.mesh = PrimitiveIndex(PrimitiveMesh::Box);
    box.viewDepth = 5.0f;
    frame.opaque.push_back(box);
    box.instance.color.a = 0.5f;
    frame.transparent.push_back(box);
    const Sprite sprite{{0.0f, 0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.5f}};
    frame.shadows.push_back(sprite);
    for (auto& batch : frame.particles)
        batch.push_back(sprite);
    GuiQuad quad;
    quad.max = {8.0f, 8.0f};
    frame.gui.push_back(quad);
    quad.texture = whiteTexture_;
    quad.cornerRadius = 2.0f;
    frame.gui.push_back(quad);
    Draw(frame, framebufferSize);
}

void GlRenderer::UseMeshProgram(const MeshProgram& mesh, const RenderFrame& frame) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    const MeshUniforms& uniforms = mesh.uniforms;
    glUseProgram(mesh.program.Id());
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(uniforms.sunDirection, lighting_.sunDirection);
    SetVec3(uniforms.sunColor, lighting_.sunColor);
    SetVec3(uniforms.skyAmbient, lighting_.skyAmbient);
    SetVec3(uniforms.groundAmbient, lighting_.groundAmbient);
    SetVec3(uniforms.fogColor, lighting_.horizon);
    SetVec3(uniforms.fog, {lighting_.fogStart, lighting_.fogDensity, lighting_.fogMax});
    SetVec3(uniforms.cameraPosition, frame.cameraPosition);
}

void GlRenderer::DrawMeshRange(std::size_t first, std::size_t end) {
    if (end <= first)
        return;
    ++drawCalls_;
    glBindVertexArray(meshStream_.vao);
    DrawRange(first, end - first);
}

void GlRenderer::DrawOpaque(const RenderFrame& frame) {
    // The whole stream went to the driver in Prepare; the sky and the transparent range are
    // drawn from it later.
    if (opaqueEnd_ == 0)
        return;
    UseMeshProgram(opaqueProgram_, frame);
    // The near half (the people, the ladder, what lies closest) is flushed first: Mesa's
    // software renderer fills it on its rasterizer threads while this thread sets up the far
    // half, whose pixels behind it the depth test then turns away (elsewhere a flush costs next
    // to nothing).
    DrawMeshRange(0, nearEnd_);
    glFlush();
    DrawMeshRange(nearEnd_, opaqueEnd_);
}

void GlRenderer::DrawSky() {
    // The opaque meshes' program in their own state, so the driver prepares one pipeline for
    // both: the grid is already in clip space and takes no fog. It leaves the depth, which it
    // would only set to the far plane again.
    glUseProgram(opaqueProgram_.program.Id());
    const glm::mat4 identity(1.0f);
    const MeshUniforms& uniforms = opaqueProgram_.uniforms;
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
    SetVec3(uniforms.fog, glm::vec3(0.0f));
    glDepthMask(GL_FALSE);
    DrawMeshRange(transparentEnd_, meshBatch_.Indices().size());
}

void GlRenderer::DrawSprites(const RenderFrame& frame, std::size_t first, std::size_t end,
                             float softFrom) {
    if (end <= first)
        return;
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUseProgram(spriteProgram_.Id());
    glUniformMatrix4fv(spriteUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1f(spriteUniforms_.softFrom, softFrom);
    ++drawCalls_;
    glBindVertexArray(spriteStream_.vao);
    DrawRange(first, end - first);
}

void GlRenderer::DrawShadows(const RenderFrame& frame) {
    if (shadowEnd_ == 0)
        return;
    // Both sides must show. Like the blended particles they leave the depth alone, so the
    // driver prepares one pipeline for both.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    DrawSprites(frame, 0, shadowEnd_, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawTransparent(const RenderFrame& frame) {
    if (transparentEnd_ <= opaqueEnd_)
        return;
    UseMeshProgram(meshProgram_, frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // One range in back-to-front order: the draw keeps it.
    DrawMeshRange(opaqueEnd_, transparentEnd_);
}

void GlRenderer::DrawParticles(const RenderFrame& frame) {
    const std::size_t end = spriteBatch_.Indices().size();
    if (end <= shadowEnd_)
        return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (alphaEnd_ > shadowEnd_) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawSprites(frame, shadowEnd_, alphaEnd_, 0.25f);
    }
    if (end > alphaEnd_) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawSprites(frame, alphaEnd_, end, 0.25f);
    }
    glEnable(GL_CULL_FACE);
}

void GlRenderer::PrepareGui(const RenderFrame& frame, std::size_t firstQuad) {
    guiStaging_.clear();
    guiRuns_.clear();
    if (firstQuad >= frame.gui.size())
        return;
    const std::span<const GuiQuad> quads = std::span(frame.gui).subspan(firstQuad);
    for (const GuiQuad& quad : quads) {
        const glm::vec2 half = (quad.max - quad.min) * 0.5f;
        const float radius = std::min(quad.cornerRadius, std::min(half.x, half.y));
        const glm::vec3 shape{half, quad.ellipse ? -1.0f : radius};
        const auto corner = [&](bool x, bool y) {
            const glm::vec2 position{x ? quad.max.x : quad.min.x, y ? quad.max.y : quad.min.y};
            const glm::vec2 uv{x ? quad.uvMax.x : quad.uvMin.x, y ? quad.uvMax.y : quad.uvMin.y};
            return GuiVertex{position, uv, quad.color, position - (quad.min + half), shape};
        };
        guiStaging_.insert(guiStaging_.end(),
                           {corner(false, false), corner(true, false), corner(true, true),
                            corner(false, false), corner(true, true), corner(false, true)});
    }
    // Quads keep their order (later ones on top); neighbours with one texture, one program and
    // one filter share a draw. The white texture has one texel: any filter reads it alike.
    const auto shaped = [](const GuiQuad& quad) {
        return quad.ellipse || quad.cornerRadius > 0.0f;
    };
    const auto nearest = [](const GuiQuad& quad) { return quad.pixelExact && quad.texture != 0; };
    std::size_t start = 0;
    while (start < quads.size()) {
        const std::uint32_t texture = quads[start].texture;
        const bool runShaped = shaped(quads[start]);
        const bool runNearest = nearest(quads[start]);
        std::size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == texture &&
               shaped(quads[end]) == runShaped && nearest(quads[end]) == runNearest)
            ++end;
        guiRuns_.push_back(
            {texture != 0 ? texture : whiteTexture_, runShaped, runNearest, start, end - start});
        start = end;
    }
}

void GlRenderer::DrawGui(glm::ivec2 framebufferSize) {
    if (guiRuns_.empty())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(guiVao_);
    // Each program's uniforms are set once, when it is first used in the frame.
    std::optional<bool> programShaped;
    bool uniformsSet[2] = {false, false};
    for (const GuiRun& run : guiRuns_) {
        if (programShaped != run.shaped) {
            const GlProgram& program = run.shaped ? guiProgram_ : guiPlainProgram_;
            const GuiUniforms& uniforms = run.shaped ? guiUniforms_ : guiPlainUniforms_;
            glUseProgram(program.Id());
            if (!uniformsSet[run.shaped]) {
                glUniform2f(uniforms.screenSize, static_cast<float>(framebufferSize.x),
                            static_cast<float>(framebufferSize.y));
                glUniform1i(uniforms.texture, 0);
                uniformsSet[run.shaped] = true;
            }
            programShaped = run.shaped;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glBindSampler(0, run.nearest ? nearestSampler_ : 0);
        ++drawCalls_;
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstQuad * 6),
                     static_cast<GLsizei>(run.quads * 6));
    }
    glBindSampler(0, 0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
