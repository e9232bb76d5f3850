#pragma once
// Translations: turns a key into the text of the current language. Each language's texts are
// one JSON locale file among the resources ("Locales/en", "Locales/es"); a key maps to one
// text or to plural forms ("zero", "one", "other"), chosen by the first argument. Texts may
// hold indexed placeholders ("{0}") that the arguments fill. All state is shared by the whole
// process: there is one current language and one set of loaded texts.
//
// Failures never throw: a missing key gives the key itself, an unsupported or unusable locale
// gives English, and a text that cannot be formatted is returned as it is; each is logged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.h"

namespace tavi {

// A decimal number (money-like values), kept apart from double because it counts as a
// number of its own kind.
struct Decimal {
    long double value = 0.0L;
    bool operator==(const Decimal&) const = default;
};

// One format argument of any kind a caller may pass: signed integers of 16, 32 and 64 bits,
// float, double, decimal, boolean, string, character, byte and unsigned integers, a date and
// time, or nothing at all (absent).
class TranslationArg {
public:
    using Value = std::variant<std::monostate, std::int16_t, std::int32_t, std::int64_t, float,
                               double, Decimal, bool, std::string, char, std::uint8_t,
                               std::uint16_t, std::uint32_t, std::uint64_t, engine::LocalDateTime>;

    TranslationArg() = default;  // absent
    TranslationArg(std::nullptr_t) {}
    TranslationArg(std::nullopt_t) {}
    // Any integer type lands on the kind of its size and signedness (a signed char has no
    // kind of its own and is not accepted).
    template <class T>
    requires std::is_integral_v<T> &&
        (!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)&&(std::is_unsigned_v<T> ||
                                                                 sizeof(T) >= 2)
            TranslationArg(T number)
        : value_(FromInteger(number)) {}
    TranslationArg(bool flag) : value_(flag) {}
    TranslationArg(char character) : value_(character) {}
    TranslationArg(float number) : value_(number) {}
    TranslationArg(double number) : value_(number) {}
    TranslationArg(Decimal number) : value_(number) {}
    TranslationArg(std::string text) : value_(std::move(text)) {}
    TranslationArg(std::string_view text) : value_(std::string(text)) {}
    TranslationArg(const char* text)
        : value_(text == nullptr ? Value() : Value(std::string(text))) {}
    TranslationArg(const engine::LocalDateTime& time) : value_(time) {}

    const Value& value() const { return value_; }
    bool IsAbsent() const { return std::holds_alternative<std::monostate>(value_); }

private:
    template <class T>
    static Value FromInteger(T number) {
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) == 2)
                return static_cast<std::int16_t>(number);
            else if constexpr (sizeof(T) == 4)
                return static_cast<std::int32_t>(number);
            else
                return static_cast<std::int64_t>(number);
        } else {
            if constexpr (sizeof(T) == 1)
                return static_cast<std::uint8_t>(number);
            else if constexpr (sizeof(T) == 2)
                return static_cast<std::uint16_t>(number);
            else if constexpr (sizeof(T) == 4)
                return static_cast<std::uint32_t>(number);
            else
                return static_cast<std::uint64_t>(number);
        }
    }

    Value value_;
};

class TranslationService final {
public:
    static const std::string ENGLISH;
    static const std::string SPANISH;
    // Declared, but not among the supported locales: asking for it gives English.
    static const std::string JAPANESE;

    static TranslationService& Instance();

    // Sets the current locale from the device language: Spanish gives "es", anything else
    // "en". Loads nothing.
    static void AutoDetectLocale();
    // Sets the current locale and loads its file now; an unsupported code gives English.
    // Absent: nothing changes.
    static void SetLocale(std::optional<std::string_view> newLocale);
    static void SetLocale(const char* newLocale);
    // Sets the resource folder of the locale files (with its trailing "/") and loads now.
    static void SetPath(std::optional<std::string_view> newPath);
    static void SetPath(const char* newPath);

    std::string GetStringLocale() const;
    static std::string GetStringLocaleStatic();

    // The text of `key` in the current locale, with its placeholders filled from `args` when
    // any are given. The first text asked for loads the locale file.
    std::string GetText(std::string_view key, const std::vector<TranslationArg>& args = {}) const;
    template <class... Args>
    requires(sizeof...(Args) > 0 && (std::is_constructible_v<TranslationArg, Args> &&
                                     ...)) std::string GetText(std::string_view key, Args&&... args)
    const {
        return GetText(key,
                       std::vector<TranslationArg>{TranslationArg(std::forward<Args>(args))...});
    }

    // Back to the state of a fresh process: English, the default path, no texts loaded. For
    // an engine started anew in the same process (tests).
    static void ResetState();

    TranslationService(const TranslationService&) = delete;
    TranslationService& operator=(const TranslationService&) = delete;

private:
    TranslationService() = default;

    static void LoadLocaleData();
    std::string FindSingularOrPlural(std::string_view key,
                                     const std::vector<TranslationArg>& args) const;
    std::int32_t GetCountAmount(const std::vector<TranslationArg>& args) const;
    bool IsNumeric(const TranslationArg& expression) const;

    static std::optional<nlohmann::json> textData;
    static TranslationService instance;
    static std::vector<std::string> locales;
    static std::string currentLocale;
    static std::string localePath;
};

}  // namespace tavi
