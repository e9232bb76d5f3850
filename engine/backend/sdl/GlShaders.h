#pragma once
// The renderer's shader programs: compiled from source at start-up, with uniform locations
// looked up once. Sources are GLSL 3.30 core kept within GLSL ES 3.00, so a phone or browser
// build only swaps the version line.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// An OpenGL program object, deleted with this value.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's message in `error`.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
               std::string* error);
    std::uint32_t Id() const { return program_; }
    // -1 when the program has no such active uniform.
    int Uniform(const char* name) const;

private:
    std::uint32_t program_ = 0;
};

namespace shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kMeshOpaqueFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kGuiVertex;
extern const char* const kGuiFragment;
extern const char* const kGuiPlainFragment;

}  // namespace shaders
}  // namespace engine
