#pragma once
// Shared set-up of the fuzz targets: one quiet headless engine per process over throwaway
// folders, so that each input goes through the same code as a game run without flooding the
// terminal. Error lines are counted rather than printed, so a target can tell "failed and
// said so" from "claimed success".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Engine.h"

namespace fuzzsupport {

struct EngineSetup {
    // Empty: a fresh folder under the process's throwaway root.
    std::filesystem::path resourcesDir;
    bool persistentPrefs = false;
    // Register every component type (engine, framework, game, screens) and install the
    // engine's services.
    bool withComponents = false;
};

// The process's engine, made on first use with `setup` (later calls ignore it).
engine::Engine& Engine(const EngineSetup& setup = {});

// Counts error lines instead of printing any, without making the process's engine (for a
// target that makes an engine of its own per input).
void QuietLogging();

// The throwaway root of this process; removed at exit.
const std::filesystem::path& ScratchRoot();
// Removes everything inside `folder`, keeping the folder itself.
void EmptyFolder(const std::filesystem::path& folder);
void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
void WriteText(const std::filesystem::path& file, std::string_view text);

// Error lines logged since the last call.
int TakeErrorCount();

// Reports a broken property of the code under test and stops the run with a crash artifact.
[[noreturn]] void Fail(const std::string& what);

}  // namespace fuzzsupport
