#pragma once
// The game's command line (see README.md for the table of options).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rooftops {

struct CommandLine {
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> resources;
    bool autoplay = false;
    float autoplayMiss = 0.0f;
    std::optional<int> stages;
    std::optional<std::filesystem::path> script;
    std::optional<std::int32_t> openedFromNotification;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::int64_t> screenshotFrame;
    bool showFps = false;
    bool audio = false;
    std::optional<std::string> benchmark;
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> dumpScene;
    bool help = false;
};

// Parses the arguments; nothing (and `error` set) when they do not make sense.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

// The usage text printed by --help.
const char* UsageText();

}  // namespace rooftops
