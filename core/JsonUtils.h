#pragma once
// Whole values kept as JSON text in files of the app's data folder, and values read from the
// app's JSON text resources. T is any type with nlohmann's to_json and from_json (for
// example through NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE) and a default value. Files are written
// compactly and replaced atomically, so a failed write keeps the earlier content. Every
// failure is logged and turned into false, with the output value reset to T's default.
// nlohmann reads a number into an integer with a plain cast, which is undefined for a number
// the integer cannot hold (1e300 in a file), and so is reading 1e300 into a float: a T with
// such fields reads them through ReadNumber in its from_json, which refuses such a number
// with an exception.

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

// ReadNumber's integer case: `number` itself into `value`.
template <class Integer>
void ReadWholeNumber(const nlohmann::json& number, const char* name, Integer& value) {
    bool fits = false;
    if (number.is_number_float()) {
        // The bounds as doubles, both exact: the least value, and one past the greatest.
        const double below = static_cast<double>(std::numeric_limits<Integer>::min());
        const double above =
            std::numeric_limits<Integer>::is_signed
                ? -below
                : 2.0 * static_cast<double>(std::numeric_limits<Integer>::max() / 2 + 1);
        const double wide = number.get<double>();
        fits = wide >= below && wide < above && wide == std::floor(wide);
    } else if (number.is_number_unsigned()) {
        fits = std::in_range<Integer>(number.get<std::uint64_t>());
    } else if (number.is_number_integer()) {
        fits = std::in_range<Integer>(number.get<std::int64_t>());
    } else {
        value = number.get<Integer>();  // not a number: nlohmann's type error
        return;
    }
    if (!fits)
        throw std::out_of_range(std::string("\"") + name + "\" is no whole number in range");
    value = number.is_number_float() ? static_cast<Integer>(number.get<double>())
                                     : static_cast<Integer>(number.get<std::int64_t>());
}

// Reads `object[name]` into the number `value`; throws std::out_of_range when it is a number
// that `Number` cannot hold (for an integer, also one that is not whole), and nlohmann's own
// errors when it is missing or no number.
template <class Number>
void ReadNumber(const nlohmann::json& object, const char* name, Number& value) {
    const nlohmann::json& number = object.at(name);
    if constexpr (std::is_floating_point_v<Number>) {
        const double wide = number.get<double>();  // nlohmann's type error when no number
        if (!(std::fabs(wide) <= static_cast<double>(std::numeric_limits<Number>::max())))
            throw std::out_of_range(std::string("\"") + name + "\" is beyond a float's range");
        value = static_cast<Number>(wide);
    } else {
        ReadWholeNumber(number, name, value);
    }
}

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
