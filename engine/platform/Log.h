#pragma once
// Levelled logging: every line on standard error reads "[level] message", and the same lines
// go to a log file when one is given. SDL's own log is routed here by the windowed backend.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

void InitLogging(const std::optional<std::filesystem::path>& logFile);

void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogDebug(std::string_view message);

}  // namespace engine
