#include "engine/backend/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine {
namespace {

constexpr GLuint kInstanceAttribute = 2;  // model columns 2..5, colour 6, emission 7

struct GuiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;
    glm::vec3 shape;  // half width, half height, corner radius
};

void SetVec3(int location, glm::vec3 value) {
    glUniform3f(location, value.x, value.y, value.z);
}

// Grows a streamed buffer to hold `bytes`, orphaning its old storage either way so the driver
// never waits for the previous frame's draws.
void Reserve(GLenum target, GLuint buffer, std::size_t bytes, std::size_t& capacity) {
    glBindBuffer(target, buffer);
    if (bytes > capacity)
        capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

}  // namespace

GlRenderer::~GlRenderer() {
    Release();
}

void GlRenderer::Release() {
    if (!ready_)
        return;
    for (auto& mesh : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVertices_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteCorners_);
    glDeleteBuffers(1, &spriteInstances_);
    glDeleteVertexArrays(1, &guiVao_);
    glDeleteBuffers(1, &guiVertices_);
    glDeleteTextures(1, &whiteTexture_);
    ready_ = false;
}

bool GlRenderer::Init(std::string* error) {
    if (!meshProgram_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !skyProgram_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !spriteProgram_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error) ||
        !guiProgram_.Build("gui", shaders::kGuiVertex, shaders::kGuiFragment, error)) {
        return false;
    }
    meshUniforms_ = {meshProgram_.Uniform("uViewProjection"),
                     meshProgram_.Uniform("uSunDirection"),
                     meshProgram_.Uniform("uSunColor"),
                     meshProgram_.Uniform("uSkyAmbient"),
                     meshProgram_.Uniform("uGroundAmbient"),
                     meshProgram_.Uniform("uFogColor"),
                     meshProgram_.Uniform("uFog"),
                     meshProgram_.Uniform("uCameraPosition")};
    skyUniforms_ = {skyProgram_.Uniform("uInverseViewProjection"),
                    skyProgram_.Uniform("uCameraPosition"),
                    skyProgram_.Uniform("uZenith"),
                    skyProgram_.Uniform("uHorizon"),
                    skyProgram_.Uniform("uGroundHaze"),
                    skyProgram_.Uniform("uSunDirection"),
                    skyProgram_.Uniform("uSunGlow")};
    spriteUniforms_ = {spriteProgram_.Uniform("uViewProjection"), spriteProgram_.Uniform("uAxisX"),
                       spriteProgram_.Uniform("uAxisY"), spriteProgram_.Uniform("uSoftFrom")};
    guiUniforms_ = {guiProgram_.Uniform("uScreenSize"), guiProgram_.Uniform("uTexture")};

    glGenBuffers(1, &instanceBuffer_);
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        const MeshData data = BuildPrimitiveMesh(static_cast<PrimitiveMesh>(i));
        MeshBuffers& mesh = meshes_[static_cast<std::size_t>(i)];
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vertices);
        glGenBuffers(1, &mesh.indices);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<int>(data.indices.size());
        for (GLuint a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(kInstanceAttribute + a);
            glVertexAttribDivisor(kInstanceAttribute + a, 1);
        }
    }

    // The sky grid: columns and rows of screen cells, fine enough for a smooth gradient.
    constexpr int kSkyColumns = 8;
    constexpr int kSkyRows = 24;
    std::vector<glm::vec2> sky;
    for (int row = 0; row < kSkyRows; ++row) {
        for (int column = 0; column < kSkyColumns; ++column) {
            const float x0 = -1.0f + 2.0f * column / kSkyColumns;
            const float x1 = -1.0f + 2.0f * (column + 1) / kSkyColumns;
            const float y0 = -1.0f + 2.0f * row / kSkyRows;
            const float y1 = -1.0f + 2.0f * (row + 1) / kSkyRows;
            sky.insert(sky.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
        }
    }
    skyVertexCount_ = static_cast<int>(sky.size());
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVertices_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky.size() * sizeof(glm::vec2)),
                 sky.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);

    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteCorners_);
    glGenBuffers(1, &spriteInstances_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          reinterpret_cast<const void*>(offsetof(Sprite, positionSize)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          reinterpret_cast<const void*>(offsetof(Sprite, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &guiVao_);
    glGenBuffers(1, &guiVertices_);
    glBindVertexArray(guiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, guiVertices_);
    const auto guiAttribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(GuiVertex),
                              reinterpret_cast<const void*>(offset));
    };
    guiAttribute(0, 2, offsetof(GuiVertex, position));
    guiAttribute(1, 2, offsetof(GuiVertex, uv));
    guiAttribute(2, 4, offsetof(GuiVertex, color));
    guiAttribute(3, 2, offsetof(GuiVertex, local));
    guiAttribute(4, 3, offsetof(GuiVertex, shape));
    glBindVertexArray(0);

    const std::uint8_t white[] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    ready_ = true;
    return true;
}

void GlRenderer::Draw(const RenderFrame& frame, glm::ivec2 framebufferSize) {
    drawCalls_ = 0;
    if (!ready_ || framebufferSize.x <= 0 || framebufferSize.y <= 0)
        return;
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClearColor(lighting_.horizon.r, lighting_.horizon.g, lighting_.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The view maps the left-handed world (x right, y up, z forward) to clip space without a
    // mirror, so triangles wound counter-clockwise from outside arrive clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    instanceUsed_ = 0;
    std::size_t instanceTotal = frame.transparent.size();
    for (const auto& group : frame.opaque)
        instanceTotal += group.size();
    Reserve(GL_ARRAY_BUFFER, instanceBuffer_, instanceTotal * sizeof(MeshInstance),
            instanceCapacity_);

    DrawOpaque(frame);
    DrawSky(frame);
    DrawShadows(frame);
    DrawTransparent(frame);
    DrawParticles(frame);
    DrawGui(frame, framebufferSize);
    glBindVertexArray(0);
}

std::size_t GlRenderer::StreamInstances(const MeshInstance* instances, std::size_t count) {
    const std::size_t offset = instanceUsed_ * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(count * sizeof(MeshInstance)), instances);
    instanceUsed_ += count;
    return offset;
}

// GL 3.3 has no base instance, so each draw points the instance attributes at its slice.
void GlRenderer::PointInstances(std::size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(
            kInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            reinterpret_cast<const void*>(byteOffset + offsetof(MeshInstance, model) +
                                          column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(
        kInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
        reinterpret_cast<const void*>(byteOffset + offsetof(MeshInstance, color)));
    glVertexAttribPointer(
        kInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
        reinterpret_cast<const void*>(byteOffset + offsetof(MeshInstance, emission)));
}

void GlRenderer::UseMeshProgram(const RenderFrame& frame) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUseProgram(meshProgram_.Id());
    glUniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(meshUniforms_.sunDirection, lighting_.sunDirection);
    SetVec3(meshUniforms_.sunColor, lighting_.sunColor);
    SetVec3(meshUniforms_.skyAmbient, lighting_.skyAmbient);
    SetVec3(meshUniforms_.groundAmbient, lighting_.groundAmbient);
    SetVec3(meshUniforms_.fogColor, lighting_.horizon);
    SetVec3(meshUniforms_.fog, {lighting_.fogStart, lighting_.fogDensity, lighting_.fogMax});
    SetVec3(meshUniforms_.cameraPosition, frame.cameraPosition);
}

void GlRenderer::DrawOpaque(const RenderFrame& frame) {
    UseMeshProgram(frame);
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        const auto& group = frame.opaque[static_cast<std::size_t>(i)];
        if (group.empty())
            continue;
        const MeshBuffers& mesh = meshes_[static_cast<std::size_t>(i)];
        const std::size_t offset = StreamInstances(group.data(), group.size());
        glBindVertexArray(mesh.vao);
        PointInstances(offset);
        ++drawCalls_;
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(group.size()));
    }
}

void GlRenderer::DrawSky(const RenderFrame& frame) {
    const glm::mat4 inverseViewProjection = glm::inverse(frame.projection * frame.view);
    glUseProgram(skyProgram_.Id());
    glUniformMatrix4fv(skyUniforms_.inverseViewProjection, 1, GL_FALSE,
                       glm::value_ptr(inverseViewProjection));
    SetVec3(skyUniforms_.cameraPosition, frame.cameraPosition);
    SetVec3(skyUniforms_.zenith, lighting_.zenith);
    SetVec3(skyUniforms_.horizon, lighting_.horizon);
    SetVec3(skyUniforms_.groundHaze, lighting_.groundHaze);
    SetVec3(skyUniforms_.sunDirection, lighting_.sunDirection);
    SetVec3(skyUniforms_.sunGlow, lighting_.sunGlow);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    ++drawCalls_;
    glDrawArrays(GL_TRIANGLES, 0, skyVertexCount_);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::UseSpriteProgram(const RenderFrame& frame, glm::vec3 axisX, glm::vec3 axisY,
                                  float softFrom) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUseProgram(spriteProgram_.Id());
    glUniformMatrix4fv(spriteUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(spriteUniforms_.axisX, axisX);
    SetVec3(spriteUniforms_.axisY, axisY);
    glUniform1f(spriteUniforms_.softFrom, softFrom);
}

void GlRenderer::DrawSprites(const std::vector<Sprite>& sprites) {
    glBindVertexArray(spriteVao_);
    Reserve(GL_ARRAY_BUFFER, spriteInstances_, sprites.size() * sizeof(Sprite), spriteCapacity_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sprites.size() * sizeof(Sprite)),
                    sprites.data());
    ++drawCalls_;
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(sprites.size()));
}

void GlRenderer::DrawShadows(const RenderFrame& frame) {
    if (frame.shadows.empty())
        return;
    // Lying flat: the disc's axes are world x and z. Both sides must show.
    UseSpriteProgram(frame, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    DrawSprites(frame.shadows);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawTransparent(const RenderFrame& frame) {
    if (frame.transparent.empty())
        return;
    staging_.clear();
    for (const auto& item : frame.transparent)
        staging_.push_back(item.instance);
    UseMeshProgram(frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const std::size_t base = StreamInstances(staging_.data(), staging_.size());
    // Runs of the same mesh in back-to-front order share a draw.
    std::size_t start = 0;
    while (start < frame.transparent.size()) {
        const int mesh = frame.transparent[start].mesh;
        std::size_t end = start + 1;
        while (end < frame.transparent.size() && frame.transparent[end].mesh == mesh)
            ++end;
        const MeshBuffers& buffers = meshes_[static_cast<std::size_t>(mesh)];
        glBindVertexArray(buffers.vao);
        PointInstances(base + start * sizeof(MeshInstance));
        ++drawCalls_;
        glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(end - start));
        start = end;
    }
}

void GlRenderer::DrawParticles(const RenderFrame& frame) {
    const auto& alpha = frame.particles[static_cast<std::size_t>(SpriteBlend::Alpha)];
    const auto& additive = frame.particles[static_cast<std::size_t>(SpriteBlend::Additive)];
    if (alpha.empty() && additive.empty())
        return;
    // Camera-facing: the axes are the view's right and up in world space.
    const glm::mat4 cameraToWorld = glm::inverse(frame.view);
    UseSpriteProgram(frame, glm::vec3(cameraToWorld[0]), glm::vec3(cameraToWorld[1]), 0.25f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (!alpha.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawSprites(alpha);
    }
    if (!additive.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawSprites(additive);
    }
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawGui(const RenderFrame& frame, glm::ivec2 framebufferSize) {
    if (frame.gui.empty())
        return;
    std::vector<GuiVertex> vertices;
    vertices.reserve(frame.gui.size() * 6);
    for (const GuiQuad& quad : frame.gui) {
        const glm::vec2 half = (quad.max - quad.min) * 0.5f;
        const float radius = std::min(quad.cornerRadius, std::min(half.x, half.y));
        const glm::vec3 shape{half, quad.ellipse ? -1.0f : radius};
        const auto corner = [&](bool x, bool y) {
            const glm::vec2 position{x ? quad.max.x : quad.min.x, y ? quad.max.y : quad.min.y};
            const glm::vec2 uv{x ? quad.uvMax.x : quad.uvMin.x, y ? quad.uvMax.y : quad.uvMin.y};
            return GuiVertex{position, uv, quad.color, position - (quad.min + half), shape};
        };
        vertices.insert(vertices.end(),
                        {corner(false, false), corner(true, false), corner(true, true),
                         corner(false, false), corner(true, true), corner(false, true)});
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(guiProgram_.Id());
    glUniform2f(guiUniforms_.screenSize, static_cast<float>(framebufferSize.x),
                static_cast<float>(framebufferSize.y));
    glUniform1i(guiUniforms_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(guiVao_);
    Reserve(GL_ARRAY_BUFFER, guiVertices_, vertices.size() * sizeof(GuiVertex), guiCapacity_);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(vertices.size() * sizeof(GuiVertex)), vertices.data());
    // Quads keep their order (later ones on top); neighbours with one texture share a draw.
    std::size_t start = 0;
    while (start < frame.gui.size()) {
        const std::uint32_t texture = frame.gui[start].texture;
        std::size_t end = start + 1;
        while (end < frame.gui.size() && frame.gui[end].texture == texture)
            ++end;
        glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : whiteTexture_);
        ++drawCalls_;
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6),
                     static_cast<GLsizei>((end - start) * 6));
        start = end;
    }
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
