// A scene and the templates it names, of any content, through the scene loader as the boot
// screen drives it: the scene file is read with the templates it nests (the preload) and the
// template folder, activated with the real components of the engine, the framework and the
// game reading their fields, and a few frames are run.
//
// The resources are the game's own, copied afresh for each input, and the input adds to them
// or replaces some. Input layout: the scene file's text (loaded as "Scenes/Fuzz"), then any
// number of files, each introduced by a line "--- PATH" naming its resource path under
// Prefabs/ or Scenes/ ("--- Prefabs/Loop" is Prefabs/Loop.json). Other paths are skipped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/ModuleRegistration.h"
#include "engine/assets/SceneLoader.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"
#include "game/AllComponents.h"
#include "tests/support/TestPlatformServices.h"

namespace {

constexpr std::string_view kSeparator = "\n--- ";

bool IsResourcePath(std::string_view path) {
    if (path.size() > 128 || !(path.rfind("Prefabs/", 0) == 0 || path.rfind("Scenes/", 0) == 0))
        return false;
    if (path.back() == '/' || path.find("//") != std::string_view::npos)
        return false;
    for (char c : path) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
        if (!allowed)
            return false;
    }
    return true;
}

void WriteResource(const std::filesystem::path& resources, std::string_view path,
                   std::string_view text) {
    const auto file = resources / (std::string(path) + ".json");
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    fuzzsupport::WriteText(file, text);
}

// Writes the scene as Scenes/Fuzz.json and each further section under its path.
void WriteFiles(std::string_view input, const std::filesystem::path& resources) {
    std::size_t end = input.find(kSeparator);
    WriteResource(resources, "Scenes/Fuzz", input.substr(0, end));
    while (end != std::string_view::npos) {
        const std::size_t pathStart = end + kSeparator.size();
        const std::size_t pathEnd = input.find('\n', pathStart);
        if (pathEnd == std::string_view::npos)
            return;
        const std::string_view path = input.substr(pathStart, pathEnd - pathStart);
        end = input.find(kSeparator, pathEnd);
        const std::string_view text =
            input.substr(pathEnd + 1, end == std::string_view::npos ? end : end - pathEnd - 1);
        if (IsResourcePath(path))
            WriteResource(resources, path, text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLogging();
    const auto resources = fuzzsupport::ScratchRoot() / "scene-resources";
    const auto dataDir = fuzzsupport::ScratchRoot() / "scene-data";
    std::filesystem::create_directories(resources);
    std::filesystem::create_directories(dataDir);
    fuzzsupport::EmptyFolder(resources);
    std::error_code ignored;
    std::filesystem::copy(ROOFTOPS_FUZZ_RESOURCES, resources,
                          std::filesystem::copy_options::recursive, ignored);
    WriteFiles(std::string_view(reinterpret_cast<const char*>(data), size), resources);

    // An engine of its own for each input: its resources cache the templates they read.
    engine::EngineConfig config;
    config.dataDir = dataDir;
    config.resourcesDir = resources;
    config.persistentPrefs = false;
    auto running =
        std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>(), config);
    rooftops::RegisterAllComponents(running->registry());
    engine::InstallWorldServices(*running);
    engine::InstallGuiServices(*running);
    testsupport::InstallTestPlatformServices(*running);
    running->sceneLoader().AlsoPreload("Prefabs");
    for (std::string& required : rooftops::RequiredTemplates())
        running->sceneLoader().AlsoRequire(std::move(required));

    auto operation = running->sceneLoader().LoadAsync("Fuzz");
    if (operation->Failed() && fuzzsupport::TakeErrorCount() == 0)
        fuzzsupport::Fail("a scene that cannot be loaded gave no reason");
    for (int frame = 0; frame < 3; ++frame)
        running->RunFrame();
    running.reset();
    fuzzsupport::TakeErrorCount();
    return 0;
}
