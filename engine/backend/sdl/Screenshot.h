#pragma once
// Writing the window's picture to a PNG file, for --screenshot and the input scripts'
// "screenshot FILE". The file appears whole or not at all (written beside, then renamed).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// Rows bottom first, as OpenGL reads them; 4 bytes (RGBA) a pixel. False (logged) on failure.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& bottomUpRgba);

// Reads the current framebuffer's colours, bottom row first.
std::vector<std::uint8_t> ReadFramebuffer(int width, int height);

}  // namespace engine
