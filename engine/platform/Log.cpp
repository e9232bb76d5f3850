/*
 * Sets up spdlog's default logger, offers plain functions that write to it, and provides Escaped
 * for putting foreign text into a message. InitLogging replaces the default logger, so it belongs
 * before the first message that should take this format or reach the file. It sets the level to
 * info, which leaves out what LogDebug sends.
 */
#include "engine/platform/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace engine {

void InitLogging(const std::optional<std::filesystem::path>& logFile) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    if (logFile) {
        try {
            // The `true` empties an existing file, so the log starts afresh with each call.
            sinks.push_back(
                std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile->string(), true));
        } catch (const spdlog::spdlog_ex& failure) {
            // The new logger does not exist yet, so this goes straight to standard error; logging
            // then carries on without the file.
            std::fprintf(stderr, "[error] Cannot open log file %s: %s\n", logFile->c_str(),
                         failure.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("rooftops", sinks.begin(), sinks.end());
    logger->set_pattern("[%l] %v");
    logger->set_level(spdlog::level::info);
    // Flushing at info and above means a line is handed on as soon as it is logged, not left in a
    // buffer if the program dies.
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

void LogInfo(std::string_view message) {
    // The message is passed as an argument, not as the format, so braces in it print as they
    // stand.
    spdlog::info("{}", message);
}
void LogWarning(std::string_view message) {
    spdlog::warn("{}", message);
}
void LogError(std::string_view message) {
    spdlog::error("{}", message);
}
void LogDebug(std::string_view message) {
    spdlog::debug("{}", message);
}

std::string Escaped(std::string_view text, std::size_t limit) {
    std::size_t kept = std::min(text.size(), limit);
    // Never cut a UTF-8 sequence in two: step back over its continuation bytes.
    if (kept < text.size()) {
        // If the first byte left out is a continuation byte, the cut falls inside a character: a
        // two-byte character with limit 1 is dropped whole.
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
            --kept;
    }
    std::string result;
    result.reserve(kept + 16);
    for (char c : text.substr(0, kept)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            case '\t':
                result += "\\t";
                break;
            case '\\':
                result += "\\\\";
                break;
            default:
                // Tested as an unsigned byte, since UTF-8 bytes can be negative as char and would
                // look like control characters.
                if (byte < 0x20 || byte == 0x7F)
                    result += fmt::format("\\x{:02x}", byte);
                else
                    result += c;
        }
    }
    if (kept < text.size())
        result += fmt::format("... ({} bytes in all)", text.size());
    return result;
}

}  // namespace engine
