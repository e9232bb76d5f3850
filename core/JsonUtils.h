#pragma once
// Whole values kept as JSON text in files of the app's data folder, and values read from the
// app's JSON text resources. T is any type with nlohmann's to_json and from_json (for
// example through NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE) and a default value. Files are written
// compactly and replaced atomically, so a failed write keeps the earlier content. Every
// failure is logged and turned into false, with the output value reset to T's default.

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/Constants.h"
#include "engine/Engine.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

namespace tavi {

// The data folder, the platform's separator, then `filename` unchanged (sub-folders in it
// must exist already).
std::string DataFilePath(std::string_view filename);
bool DataFileExists(const std::string& path);
// Moves a file that does not decode out of the way, so that nothing written later replaces
// it unseen. Returns the note for the log line that reports the failure.
std::string KeepDamagedFile(const std::string& path);

template <class T>
class JsonUtils final {
public:
    JsonUtils() = delete;

    // Writes `data` as JSON to `filename`, replacing an existing file (with a warning).
    static bool Save(std::string_view filename, const T& data);
    // Builds `data` from the file.
    static bool Load(std::string_view filename, T& data);
    // Builds `data` from the text resource at `resource` ("Config/Stages").
    static bool LoadFromResource(std::string_view resource, T& data);

private:
    static std::string Prefixed(std::string_view text) {
        return std::string(Constants::CoreNameLog) + std::string(text);
    }
};

template <class T>
bool JsonUtils<T>::Save(std::string_view filename, const T& data) {
    std::string path = DataFilePath(filename);
    if (DataFileExists(path)) {
        engine::LogWarning(Prefixed("JsonUtils: Warning, file exist, rewriting: ") + path);
    }
    std::string failure;
    try {
        nlohmann::json value = data;
        if (engine::WriteFileAtomically(path, value.dump(), &failure))
            return true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    engine::LogError(Prefixed("JsonUtils: Error Saving Json Format to file: ") +
                     std::string(filename) + ". Error: " + failure);
    return false;
}

template <class T>
bool JsonUtils<T>::Load(std::string_view filename, T& data) {
    std::string path = DataFilePath(filename);
    if (!DataFileExists(path)) {
        engine::LogError(Prefixed("JsonUtils: Error reading file: ") + path);
        data = T{};
        return false;
    }
    std::string failure;
    if (std::optional<std::string> text = engine::ReadWholeFile(path, &failure)) {
        nlohmann::json value;
        if (engine::NestsDeeperThan(*text, engine::kMaxJsonDepth)) {
            failure = "it nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels" +
                      KeepDamagedFile(path);
        } else {
            try {
                value = nlohmann::json::parse(*text);
            } catch (const nlohmann::json::exception& error) {
                // Not JSON, or a number beyond what a double holds (1e999): damaged either way.
                failure = engine::Escaped(error.what()) + KeepDamagedFile(path);
            }
        }
        if (failure.empty()) {
            try {
                data = value.get<T>();
                return true;
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
    }
    engine::LogError(Prefixed("JsonUtils: Error Reading Json Format from file: ") +
                     std::string(filename) + ". Error: " + failure);
    data = T{};
    return false;
}

template <class T>
bool JsonUtils<T>::LoadFromResource(std::string_view resource, T& data) {
    std::string failure = "no such resource";
    if (engine::Engine::Exists()) {
        if (std::optional<std::string> text =
                engine::Engine::Get().resources().LoadText(resource)) {
            if (std::optional<nlohmann::json> value = engine::ParseJsonText(*text, &failure)) {
                try {
                    data = value->get<T>();
                    return true;
                } catch (const std::exception& error) {
                    failure = error.what();
                }
            }
            failure = engine::Escaped(failure);
        }
    }
    engine::LogError(Prefixed("JsonUtils: Error Reading Json Format from resource: ") +
                     std::string(resource) + ". Error: " + failure);
    data = T{};
    return false;
}

}  // namespace tavi
