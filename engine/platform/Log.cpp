#include "engine/platform/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <vector>

namespace engine {

void InitLogging(const std::optional<std::filesystem::path>& logFile) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    if (logFile) {
        try {
            sinks.push_back(
                std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile->string(), true));
        } catch (const spdlog::spdlog_ex& failure) {
            std::fprintf(stderr, "[error] Cannot open log file %s: %s\n", logFile->c_str(),
                         failure.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("rooftops", sinks.begin(), sinks.end());
    logger->set_pattern("[%l] %v");
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

void LogInfo(std::string_view message) {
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

}  // namespace engine
