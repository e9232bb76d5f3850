#pragma once
// Levelled logging: every line on standard error reads "[level] message", and the same lines
// go to a log file when one is given. SDL's own log is routed here by the windowed backend.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

void InitLogging(const std::optional<std::filesystem::path>& logFile);

void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogDebug(std::string_view message);

// How much of a text read from a file goes into one log line.
inline constexpr std::size_t kLoggedTextLimit = 200;

// Text that came from a file (a saved language, a name in a template, a line of the outbox),
// made fit for one log line: control characters show as escapes ("\n", "\x1b"), a backslash
// as "\\", and a text longer than `limit` bytes is cut at a character boundary and says how
// long it was. A forged line or a 200 MB line can then never reach the log.
std::string Escaped(std::string_view text, std::size_t limit = kLoggedTextLimit);

}  // namespace engine
