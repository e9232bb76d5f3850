#pragma once
// The persisted settings: a static facade over the engine's preferences that adds typed
// reads and writes (strings, 32-bit integers, booleans, floats, 64-bit integers), reads that
// store their default the first time a key is missing, and a flush after every write.
//
// Encodings: a boolean is the integer 1 or 0 and reads as true only for exactly 1; a 64-bit
// integer is its decimal text in a string entry. Each key keeps one kind; a read of a key
// that holds another kind (or 64-bit text that does not parse) logs an error and returns the
// default, leaving the stored entry as it is.
//
// The same class keeps whole objects in binary files of the data folder (CBOR). An object is
// an nlohmann::json value; the typed forms convert any T that has nlohmann's to_json and
// from_json on the way.

#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/Preferences.h"

namespace tavi {

class Settings final {
public:
    Settings() = delete;

    // Writes; each is on permanent storage when it returns. The const char* forms keep a
    // string literal away from the bool overload.
    static void Save(std::string_view key, std::string_view value);
    static void Save(std::string_view key, const char* value);
    static void Save(std::string_view key, std::int32_t value);
    static void Save(std::string_view key, bool value);
    static void Save(std::string_view key, float value);
    static void Save(std::string_view key, std::int64_t value);
    // Adds `value` to the stored integer (0 when missing), wrapping around on overflow, and
    // stores and returns the sum.
    static std::int32_t IncreaseAndSave(std::string_view key, std::int32_t value);

    // Writes made while a Batch lives hold at once (reads see them) and go to permanent
    // storage together when the outermost Batch ends, so values that belong together (the
    // coin total and the next stage) are stored both or neither, even if the game is killed
    // in between.
    class Batch {
    public:
        Batch();

    private:
        engine::Preferences::Batch batch_;
    };

    // Reads with a default: a missing key gets the default stored (and flushed) first.
    static std::string Load(std::string_view key, std::string_view defaultValue);
    static std::string Load(std::string_view key, const char* defaultValue);
    static std::int32_t Load(std::string_view key, std::int32_t defaultValue);
    static float Load(std::string_view key, float defaultValue);
    static std::int64_t Load(std::string_view key, std::int64_t defaultValue);
    static bool Load(std::string_view key, bool defaultValue);

    static std::string LoadString(std::string_view key, std::string_view defaultValue);
    static std::int32_t LoadInt(std::string_view key, std::int32_t defaultValue);
    static float LoadFloat(std::string_view key, float defaultValue);
    static std::int64_t LoadLong(std::string_view key, std::int64_t defaultValue);
    static bool LoadBool(std::string_view key, bool defaultValue);

    // Writes the object's binary form to `filename` in the data folder, replacing any earlier
    // file atomically (a failed write keeps the earlier content). False, logged, on failure.
    static bool SaveObjectToFile(const nlohmann::json& serializableObject,
                                 std::string_view filename);
    // The object read back; nothing when the file is missing (silently) or cannot be read
    // (logged; a file that does not decode is kept aside as "<name>.damaged-...").
    static std::optional<nlohmann::json> LoadObjectFromFile(std::string_view filename);

    template <class T>
    static bool SaveObjectToFile(const T& serializableObject, std::string_view filename);
    template <class T>
    static std::optional<T> LoadObjectFromFile(std::string_view filename);

private:
    static void LogObjectSaveError(std::string_view filename, std::string_view error);
    static void LogObjectLoadError(std::string_view filename, std::string_view error);
};

template <class T>
bool Settings::SaveObjectToFile(const T& serializableObject, std::string_view filename) {
    nlohmann::json object;
    try {
        object = serializableObject;
    } catch (const std::exception& failure) {
        LogObjectSaveError(filename, failure.what());
        return false;
    }
    return SaveObjectToFile(object, filename);
}

template <class T>
std::optional<T> Settings::LoadObjectFromFile(std::string_view filename) {
    std::optional<nlohmann::json> object = LoadObjectFromFile(filename);
    if (!object)
        return std::nullopt;
    try {
        return object->get<T>();
    } catch (const std::exception& failure) {
        LogObjectLoadError(filename, failure.what());
        return std::nullopt;
    }
}

}  // namespace tavi
