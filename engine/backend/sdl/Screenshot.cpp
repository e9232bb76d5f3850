/*
 * Copies the framebuffer's pixels out of OpenGL and saves them as a PNG. ReadFramebuffer yields
 * tightly packed RGBA rows, bottom first, which is the layout WritePng expects. WritePng writes
 * beside the target and renames at the end, and reports a failure through the log and its false
 * result.
 */
#include "engine/backend/sdl/Screenshot.h"

#include "engine/backend/sdl/GlApi.h"

#include <string>
#include <system_error>

#include "engine/platform/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& bottomUpRgba) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // A negative width would wrap in rowBytes, but the sign tests run first. At 1080 x 1920 a row
    // is 4320 bytes and the buffer needs 8294400.
    if (width <= 0 || height <= 0 ||
        bottomUpRgba.size() < rowBytes * static_cast<std::size_t>(height)) {
        LogError("Screenshot not written: the window has no pixels to save (" + path.string() +
                 ")");
        return false;
    }
    std::filesystem::path partial = path;
    partial += ".partial";
    // PNG rows run top first; OpenGL's bottom first.
    stbi_flip_vertically_on_write(1);
    const int written = stbi_write_png(partial.string().c_str(), width, height, 4,
                                       bottomUpRgba.data(), static_cast<int>(rowBytes));
    std::error_code error;
    if (written == 0) {
        std::filesystem::remove(partial, error);
        LogError("Screenshot not written: cannot write " + path.string());
        return false;
    }
    // Renaming only after a successful write keeps a failed encode from leaving a cut-off picture
    // under the final name.
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        LogError("Screenshot not written: cannot move it to " + path.string());
        return false;
    }
    LogInfo("Screenshot written: " + path.string());
    return true;
}

std::vector<std::uint8_t> ReadFramebuffer(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    // Alignment 1 means no padding after a row; at 8, a 3-pixel row of 12 bytes would take 16 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace engine
