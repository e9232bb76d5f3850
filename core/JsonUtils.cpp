/*
 * Path and file helpers behind the JsonUtils templates: naming a data file, testing for it and
 * setting a damaged one aside.
 */
#include "core/JsonUtils.h"

#include <filesystem>
#include <system_error>

namespace tavi {

std::string DataFilePath(std::string_view filename) {
    std::string path = engine::Engine::Get().DataDir().string();
    path += std::filesystem::path::preferred_separator;
    path += filename;
    return path;
}

bool DataFileExists(const std::string& path) {
    std::error_code error;
    // With the error_code overload a failed query does not throw but counts as no file.
    return std::filesystem::is_regular_file(path, error);
}

std::string KeepDamagedFile(const std::string& path) {
    if (std::optional<std::filesystem::path> kept = engine::MoveAsideDamaged(path)) {
        return "; the file was kept as " + kept->string();
    }
    return "; the file could not be moved aside";
}

}  // namespace tavi
