#include "core/TranslationService.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/Constants.h"
#include "engine/Engine.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"
#include "engine/platform/SystemLanguage.h"

namespace tavi {

const std::string TranslationService::ENGLISH = "en";
const std::string TranslationService::SPANISH = "es";
const std::string TranslationService::JAPANESE = "ja";
std::optional<nlohmann::json> TranslationService::textData;
TranslationService TranslationService::instance;
std::vector<std::string> TranslationService::locales = {ENGLISH, SPANISH};
std::string TranslationService::currentLocale = ENGLISH;
std::string TranslationService::localePath = "Locales/";

namespace {

void LogCoreError(const std::string& message) {
    engine::LogError(Constants::CoreNameLog + message);
}

std::optional<std::string> LoadResourceText(const std::string& path) {
    if (!engine::Engine::Exists())
        return std::nullopt;
    return engine::Engine::Get().resources().LoadText(path);
}

// The root of a locale file, or nothing when the text is not JSON or its root not an object.
std::optional<nlohmann::json> ParseLocale(const std::string& text) {
    std::optional<nlohmann::json> root = engine::ParseJsonText(text);
    if (!root || !root->is_object())
        return std::nullopt;
    return root;
}

// Rounds to the nearest whole number, an exact half to the even neighbour.
long double RoundHalfToEven(long double value) {
    long double below = std::floor(value);
    long double fraction = value - below;
    if (fraction > 0.5L)
        return below + 1.0L;
    if (fraction < 0.5L)
        return below;
    return std::fmod(below, 2.0L) == 0.0L ? below : below + 1.0L;
}

// The value of a numeric argument (see IsNumeric) as a long double.
long double NumericValue(const TranslationArg::Value& value) {
    return std::visit(
        [](const auto& held) -> long double {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, Decimal>)
                return held.value;
            else if constexpr (std::is_same_v<T, bool>)
                return held ? 1.0L : 0.0L;
            else if constexpr (std::is_arithmetic_v<T>)
                return static_cast<long double>(held);
            else
                return 0.0L;
        },
        value);
}

void PushArgument(fmt::dynamic_format_arg_store<fmt::format_context>& store,
                  const TranslationArg& argument) {
    std::visit(
        [&store](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                store.push_back(std::string());  // an absent argument fills in as nothing
            else if constexpr (std::is_same_v<T, Decimal>)
                store.push_back(held.value);
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                store.push_back(static_cast<unsigned>(held));  // a byte shows as its number
            else if constexpr (std::is_same_v<T, engine::LocalDateTime>)
                store.push_back(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", held.year,
                                            held.month, held.day, held.hour, held.minute,
                                            held.second));
            else
                store.push_back(held);
        },
        argument.value());
}

// Field widths and precisions above this are refused: a text asking for a field a billion
// characters wide would otherwise take the game's memory and seconds to build.
constexpr long kMaxFieldWidth = 256;

// The size of an integer argument (the only kind the formatting takes for a width or a
// precision), 0 for any other.
long double IntegerMagnitude(const TranslationArg& argument) {
    return std::visit(
        [](const auto& held) -> long double {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
                return std::fabs(static_cast<long double>(held));
            else
                return 0.0L;
        },
        argument.value());
}

// Whether a placeholder of `text` asks for a field wider (or a precision longer) than
// kMaxFieldWidth, written in its format spec ("{0:>999999}") or taken from an argument
// ("{0:>{1}}", "{:{}}"). A nested field whose argument is missing or no number is left to
// the formatting, which refuses it.
bool AsksForTooWideAField(const std::string& text, const std::vector<TranslationArg>& args) {
    const auto tooWide = [&args](std::optional<std::size_t> index) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if ((!index || *index == i) && IntegerMagnitude(args[i]) > kMaxFieldWidth)
                return true;
        }
        return false;
    };
    int depth = 0;        // 1 inside a placeholder, 2 inside a field nested in its spec
    bool inSpec = false;  // after the placeholder's ':'
    long number = 0;
    std::optional<std::size_t> nestedIndex;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0) {
            if (c == '{' && i + 1 < text.size() && text[i + 1] == '{')
                ++i;  // an escaped brace
            else if (c == '{')
                depth = 1, inSpec = false;
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        if (depth == 2) {
            if (digit)
                nestedIndex = (nestedIndex ? *nestedIndex : 0) * 10 + (c - '0');
            if (c == '}') {
                if (tooWide(nestedIndex))
                    return true;
                depth = 1;
            }
            continue;
        }
        if (inSpec && digit) {
            number = std::min(number * 10 + (c - '0'), kMaxFieldWidth * 10);
            if (number > kMaxFieldWidth)
                return true;
            continue;
        }
        number = 0;
        if (c == ':' && !inSpec) {
            inSpec = true;
        } else if (c == '{') {
            depth = 2;
            nestedIndex.reset();
        } else if (c == '}') {
            depth = 0;
        }
    }
    return false;
}

// `text` with its placeholders filled, or `text` itself (logged) when it cannot be.
std::string FormatText(std::string_view key, const std::string& text,
                       const std::vector<TranslationArg>& args) {
    if (AsksForTooWideAField(text, args)) {
        LogCoreError(
            fmt::format("Translation Service: Cannot format text for key: {} (a field "
                        "wider than {} characters)",
                        engine::Escaped(key), kMaxFieldWidth));
        return text;
    }
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const auto& argument : args)
        PushArgument(store, argument);
    try {
        return fmt::vformat(text, store);
    } catch (const std::exception& failure) {
        LogCoreError(fmt::format("Translation Service: Cannot format text for key: {} ({})",
                                 engine::Escaped(key), failure.what()));
        return text;
    }
}

}  // namespace

TranslationService& TranslationService::Instance() {
    return instance;
}

void TranslationService::AutoDetectLocale() {
    currentLocale = engine::SystemLanguageCode() == SPANISH ? SPANISH : ENGLISH;
}

void TranslationService::SetLocale(std::optional<std::string_view> newLocale) {
    if (!newLocale)
        return;
    currentLocale = std::string(*newLocale);
    LoadLocaleData();
}

void TranslationService::SetLocale(const char* newLocale) {
    SetLocale(newLocale == nullptr ? std::nullopt : std::optional<std::string_view>(newLocale));
}

void TranslationService::SetPath(std::optional<std::string_view> newPath) {
    if (!newPath)
        return;
    localePath = std::string(*newPath);
    LoadLocaleData();
}

void TranslationService::SetPath(const char* newPath) {
    SetPath(newPath == nullptr ? std::nullopt : std::optional<std::string_view>(newPath));
}

std::string TranslationService::GetStringLocale() const {
    return currentLocale;
}

std::string TranslationService::GetStringLocaleStatic() {
    return currentLocale;
}

void TranslationService::ResetState() {
    textData.reset();
    currentLocale = ENGLISH;
    localePath = "Locales/";
}

void TranslationService::LoadLocaleData() {
    if (std::find(locales.begin(), locales.end(), currentLocale) == locales.end()) {
        LogCoreError(" Locale " + engine::Escaped(currentLocale) + " Not found. Using ENGLISH");
        currentLocale = ENGLISH;
    }
    std::optional<std::string> text = LoadResourceText(localePath + currentLocale);
    if (!text) {
        LogCoreError(" Locale file for locale " + engine::Escaped(currentLocale) +
                     " Not found. Using ENGLISH");
        currentLocale = ENGLISH;
        text = LoadResourceText(localePath + ENGLISH);
    }
    std::optional<nlohmann::json> root = text ? ParseLocale(*text) : std::nullopt;
    if (text && !root) {
        LogCoreError(" Locale file for locale " + engine::Escaped(currentLocale) +
                     " is not a JSON object. Using ENGLISH");
        if (currentLocale != ENGLISH) {
            currentLocale = ENGLISH;
            text = LoadResourceText(localePath + ENGLISH);
            root = text ? ParseLocale(*text) : std::nullopt;
        }
    }
    if (!root) {
        // Even English is unusable: the game runs on with every text showing its key.
        LogCoreError(" No usable locale file in " + engine::Escaped(localePath) +
                     ". Texts show their keys");
        root = nlohmann::json::object();
    }
    textData = std::move(root);
}

std::string TranslationService::GetText(std::string_view key,
                                        const std::vector<TranslationArg>& args) const {
    if (!textData)
        LoadLocaleData();
    auto member = textData->find(key);
    if (member == textData->end()) {
        LogCoreError("Translation Service: Missing Translation For: " + engine::Escaped(key));
        return std::string(key);
    }
    std::string text;
    if (member->is_object() && !member->empty()) {
        text = FindSingularOrPlural(key, args);
    } else if (member->is_string()) {
        text = member->get<std::string>();
    } else {
        // A number, list or empty object where a text belongs: as good as missing.
        LogCoreError("Translation Service: Translation For: " + engine::Escaped(key) +
                     " is not a text");
        return std::string(key);
    }
    return args.empty() ? text : FormatText(key, text, args);
}

std::string TranslationService::FindSingularOrPlural(
    std::string_view key, const std::vector<TranslationArg>& args) const {
    const nlohmann::json& forms = (*textData)[std::string(key)];
    const std::int32_t count = GetCountAmount(args);
    const char* form = count == 0 ? "zero" : count == 1 ? "one" : "other";
    auto chosen = forms.find(form);
    if (chosen != forms.end() && chosen->is_string())
        return chosen->get<std::string>();
    LogCoreError(std::string("Translation Service: Missing Translation For singPlurKey: ") + form +
                 " for key: " + engine::Escaped(key));
    return std::string(key);
}

std::int32_t TranslationService::GetCountAmount(const std::vector<TranslationArg>& args) const {
    if (args.empty() || !IsNumeric(args[0]))
        return 0;
    const long double value = NumericValue(args[0].value());
    // Not a finite number, or beyond the 32-bit range: a count that is neither 0 nor 1.
    if (!std::isfinite(value))
        return 2;
    const long double magnitude = std::fabs(value);
    const long double rounded = RoundHalfToEven(magnitude);
    const auto limit = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
    const std::int32_t n = rounded > limit ? std::numeric_limits<std::int32_t>::max()
                                           : static_cast<std::int32_t>(rounded);
    if (n == 0)
        return value == 0.0L ? 0 : 2;
    if (n == 1)
        return magnitude == 1.0L ? 1 : 2;
    return n;
}

bool TranslationService::IsNumeric(const TranslationArg& expression) const {
    return std::visit(
        [](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            return std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
                   std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> ||
                   std::is_same_v<T, double> || std::is_same_v<T, Decimal> ||
                   std::is_same_v<T, bool>;
        },
        expression.value());
}

}  // namespace tavi
