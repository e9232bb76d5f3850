#include "engine/backend/sdl/GlShaders.h"

#include "engine/backend/sdl/GlApi.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
// WebGL2's shading language; the bodies keep to what both versions share.
constexpr const char* kVersionLine =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kVersionLine = "#version 330 core\n";
#endif

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string message(text.data());
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

GLuint Compile(GLenum stage, std::string_view body, std::string* error) {
    const std::string source = std::string(kVersionLine) + std::string(body);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_ != 0)
        glDeleteProgram(program_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (program_ != 0)
            glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

bool GlProgram::Build(std::string_view name, std::string_view vertexBody,
                      std::string_view fragmentBody, std::string* error) {
    std::string problem;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexBody, &problem);
    const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentBody, &problem) : 0;
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0)
            glDeleteShader(vertex);
        *error = std::string(name) + " shader does not compile: " + problem;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = std::string(name) + " shader does not link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    if (program_ != 0)
        glDeleteProgram(program_);
    program_ = program;
    return true;
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

namespace shaders {

// Lit, fogged meshes, already in world space (the batch put them there). Light and fog are
// worked out per vertex and the fragments only take the interpolated colour: faces are flat
// and the fog is soft, so it looks the same, and on a software renderer the per-pixel cost is
// what a frame spends most.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraPosition;
out vec4 vColor;
void main() {
    vec3 n = normalize(aNormal);
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = aColor.rgb * (ambient + uSunColor * sun) + aEmission.rgb;
    float dist = length(aPosition - uCameraPosition);
    float fog = (1.0 - exp(-max(dist - uFog.x, 0.0) * uFog.y)) * uFog.z;
    vColor = vec4(mix(color, uFogColor, fog), aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kMeshFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The opaque meshes and the sky: their alpha is 1 (an opaque material's is at least 0.999, which
// the colour buffer stores as 1 too), so the fragments leave the vertices' alpha alone. A
// software renderer then interpolates three values per pixel instead of four.
const char* const kMeshOpaqueFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, 1.0);
}
)";

// Round soft sprites (camera-facing particles, or flat blob shadows on the ground), their
// corners already in world space.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kSpriteFragment = R"(
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform float uSoftFrom;
out vec4 fragColor;
void main() {
    float alpha = vColor.a * (1.0 - smoothstep(uSoftFrom, 1.0, length(vCorner)));
    if (alpha <= 0.004) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

// GUI rectangles in window pixels, with anti-aliased rounded corners (a negative radius: the
// inscribed ellipse) and an optional texture
// (text, images) tinted by the colour.
const char* const kGuiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0,
                       1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const kGuiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    float radius = vShape.z;
    if (radius < 0.0) {
        vec2 unit = vLocal / max(vShape.xy, vec2(0.001));
        float d = (length(unit) - 1.0) * min(vShape.x, vShape.y);
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    } else if (radius > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// GUI rectangles with square corners (text, plain panels): the rounded program's result for
// them without its shape maths. Mesa's software renderer runs both sides of a branch for every
// block of pixels, so the rounded program pays for its corners on every pixel of text. It takes
// the GUI's own vertex shader; the shape it passes on goes unused.
const char* const kGuiPlainFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

}  // namespace shaders
}  // namespace engine
