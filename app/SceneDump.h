#pragma once
// Writes the live scene as JSON: one entry per object in hierarchy order with its id, parent
// id, name, path, active flags, world position, world rotation (Euler degrees applied z, then
// x, then y, each in [0, 360)) and the texts of the labels it carries.

#include <filesystem>
#include <string>

namespace engine {
class Scene;
}

namespace rooftops {

std::string DumpScene(const engine::Scene& scene);
bool WriteSceneDump(const engine::Scene& scene, const std::filesystem::path& file);

}  // namespace rooftops
