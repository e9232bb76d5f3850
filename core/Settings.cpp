/*
 * Routes typed reads and writes to the engine's preferences, and whole objects to CBOR files. A
 * write sets the entry and then asks for a flush. A read first checks that the key exists, storing
 * the default if not, then checks the entry's kind, and only then takes the value. The object
 * functions go through the data file helpers instead and share no state with the keys. Failures on
 * both sides end in a log line and a fallback result rather than an exception for the caller.
 */
#include "core/Settings.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/JsonUtils.h"
#include "engine/Engine.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"

namespace tavi {

namespace {

using Kind = engine::Preferences::Kind;

// Looked up anew on each call, so no reference to the engine's preferences is kept here between
// calls.
engine::Preferences& Prefs() {
    return engine::Engine::Get().prefs();
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a float";
        case Kind::String:
            return "a string";
    }
    return "another kind";
}

// True when `key` holds an entry of `wanted` kind; false (logged) when it holds another.
// Only called for a key that exists.
bool HoldsKind(std::string_view key, Kind wanted) {
    // An empty result never equals a wanted kind, so it ends in the error branch and is named
    // there as unknown.
    std::optional<Kind> stored = Prefs().KindOf(key);
    if (stored == wanted)
        return true;
    engine::LogError(std::string(Constants::CoreNameLog) + "Settings: key " + std::string(key) +
                     " holds " + (stored ? KindName(*stored) : "an unknown kind") + ", not " +
                     KindName(wanted) + "; the default is used");
    return false;
}

// Accepts only text that is a number from first to last character: "42" gives 42 and "-7" gives
// -7, while "42x", " 42", "+42", empty text and values beyond 64 bits give nothing.
std::optional<std::int64_t> ParseDecimal(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Shared by the integer and boolean writes, which is why both end up as entries of kind Int.
void WriteInt(std::string_view key, std::int32_t value) {
    Prefs().SetInt(key, value);
    Prefs().Save();
}

}  // namespace

Settings::Batch::Batch() : batch_(Prefs()) {}

void Settings::Save(std::string_view key, std::string_view value) {
    Prefs().SetString(key, value);
    Prefs().Save();
}

void Settings::Save(std::string_view key, const char* value) {
    // The explicit string_view selects the other overload; a plain const char* would make this
    // function call itself without end. A null pointer is stored as empty text.
    Save(key, std::string_view(value == nullptr ? "" : value));
}

void Settings::Save(std::string_view key, std::int32_t value) {
    WriteInt(key, value);
}

void Settings::Save(std::string_view key, bool value) {
    WriteInt(key, value ? 1 : 0);
}

void Settings::Save(std::string_view key, float value) {
    Prefs().SetFloat(key, value);
    Prefs().Save();
}

// Stored as text because the integer entries used here are 32 bits wide; LoadLong parses it back.
void Settings::Save(std::string_view key, std::int64_t value) {
    Save(key, std::string_view(std::to_string(value)));
}

// A missing key is written twice, since LoadInt stores 0 before the sum is stored. At the limit,
// 2147483647 plus 1 gives -2147483648; a counter that must not turn negative needs AddSaturating
// instead.
std::int32_t Settings::IncreaseAndSave(std::string_view key, std::int32_t value) {
    std::int32_t current = LoadInt(key, 0);
    // Unsigned arithmetic wraps; the conversion back is modular in C++20.
    auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(current) +
                                         static_cast<std::uint32_t>(value));
    WriteInt(key, sum);
    return sum;
}

std::string Settings::Load(std::string_view key, std::string_view defaultValue) {
    return LoadString(key, defaultValue);
}
std::string Settings::Load(std::string_view key, const char* defaultValue) {
    return LoadString(key, defaultValue == nullptr ? "" : defaultValue);
}
std::int32_t Settings::Load(std::string_view key, std::int32_t defaultValue) {
    return LoadInt(key, defaultValue);
}
float Settings::Load(std::string_view key, float defaultValue) {
    return LoadFloat(key, defaultValue);
}
std::int64_t Settings::Load(std::string_view key, std::int64_t defaultValue) {
    return LoadLong(key, defaultValue);
}
bool Settings::Load(std::string_view key, bool defaultValue) {
    return LoadBool(key, defaultValue);
}

// The type of the default picks the Save overload, so the entry gets the very kind that the next
// read checks for. The other typed loads depend on the same match.
std::string Settings::LoadString(std::string_view key, std::string_view defaultValue) {
    if (!Prefs().HasKey(key)) {
        Save(key, defaultValue);
        return std::string(defaultValue);
    }
    if (!HoldsKind(key, Kind::String))
        return std::string(defaultValue);
    return Prefs().GetString(key, defaultValue);
}

std::int32_t Settings::LoadInt(std::string_view key, std::int32_t defaultValue) {
    if (!Prefs().HasKey(key)) {
        Save(key, defaultValue);
        return defaultValue;
    }
    if (!HoldsKind(key, Kind::Int))
        return defaultValue;
    return Prefs().GetInt(key, defaultValue);
}

float Settings::LoadFloat(std::string_view key, float defaultValue) {
    if (!Prefs().HasKey(key)) {
        Save(key, defaultValue);
        return defaultValue;
    }
    if (!HoldsKind(key, Kind::Float))
        return defaultValue;
    return Prefs().GetFloat(key, defaultValue);
}

// The check is for String, not Int, because the 64-bit Save writes decimal text.
std::int64_t Settings::LoadLong(std::string_view key, std::int64_t defaultValue) {
    if (!Prefs().HasKey(key)) {
        Save(key, defaultValue);
        return defaultValue;
    }
    if (!HoldsKind(key, Kind::String))
        return defaultValue;
    std::string text = Prefs().GetString(key);
    if (std::optional<std::int64_t> value = ParseDecimal(text))
        return *value;
    engine::LogError(std::string(Constants::CoreNameLog) + "Settings: key " + std::string(key) +
                     " holds \"" + engine::Escaped(text) +
                     "\", not a 64-bit integer; the default is used");
    return defaultValue;
}

bool Settings::LoadBool(std::string_view key, bool defaultValue) {
    if (!Prefs().HasKey(key)) {
        Save(key, defaultValue);
        return defaultValue;
    }
    if (!HoldsKind(key, Kind::Int))
        return defaultValue;
    // The entry is known to exist as an integer by now, so the 0 does not stand for the caller's
    // default.
    return Prefs().GetInt(key, 0) == 1;
}

bool Settings::SaveObjectToFile(const nlohmann::json& serializableObject,
                                std::string_view filename) {
    std::vector<std::uint8_t> bytes;
    try {
        // The object is encoded completely in memory before the file is touched, so a failure here
        // leaves an earlier file as it was.
        bytes = nlohmann::json::to_cbor(serializableObject);
    } catch (const std::exception& failure) {
        LogObjectSaveError(filename, failure.what());
        return false;
    }
    std::string error;
    // Views the encoded bytes without copying them, with an explicit length because CBOR may
    // contain zero bytes; `bytes` has to outlive the write.
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!engine::WriteFileAtomically(DataFilePath(filename), content, &error)) {
        LogObjectSaveError(filename, error);
        return false;
    }
    return true;
}

std::optional<nlohmann::json> Settings::LoadObjectFromFile(std::string_view filename) {
    std::string path = DataFilePath(filename);
    // Checked apart from the read so that a file not yet saved stays out of the error log.
    if (!DataFileExists(path))
        return std::nullopt;
    std::string error;
    std::optional<std::string> bytes = engine::ReadWholeFile(path, &error);
    if (!bytes) {
        LogObjectLoadError(filename, error);
        return std::nullopt;
    }
    // Has to come before from_cbor, which recurses for each nested level: extreme nesting could
    // exhaust the stack, and the catch below cannot handle that.
    if (engine::CborNestsDeeperThan(*bytes, engine::kMaxJsonDepth)) {
        LogObjectLoadError(filename, "it nests deeper than " +
                                         std::to_string(engine::kMaxJsonDepth) + " levels" +
                                         KeepDamagedFile(path));
        return std::nullopt;
    }
    // By default from_cbor also rejects bytes left over after the object, so a file with a valid
    // start and extra data counts as damaged. A file that could not be read at all is not set
    // aside, as its content may be sound.
    try {
        return nlohmann::json::from_cbor(*bytes);
    } catch (const nlohmann::json::exception& failure) {
        LogObjectLoadError(filename, std::string(failure.what()) + KeepDamagedFile(path));
        return std::nullopt;
    }
}

void Settings::LogObjectSaveError(std::string_view filename, std::string_view error) {
    engine::LogError(std::string(Constants::CoreNameLog) +
                     "Settings Save: Error saving object to file: " + std::string(filename) +
                     ". Error: " + std::string(error));
}

// The typed load in the header reports here too when the object does not convert to T; the file
// then stays where it is.
void Settings::LogObjectLoadError(std::string_view filename, std::string_view error) {
    engine::LogError(std::string(Constants::CoreNameLog) +
                     "Settings Save: Error loading object to file: " + std::string(filename) +
                     ". Error: " + std::string(error));
}

}  // namespace tavi
