// Locale files of any content through the translation service: loading, fall-back to
// English, and every kind of entry asked for with and without arguments.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TranslationService.h"
#include "fuzz/FuzzSupport.h"

namespace {
// The three fixed keys count towards this bound too, so an object with thousands of members has at
// most 61 of its own keys asked.
constexpr std::size_t kKeysAsked = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& running = fuzzsupport::Engine();
    const auto locales = running.resources().Root() / "Locales";
    std::filesystem::create_directories(locales);
    fuzzsupport::WriteBytes(locales / "en.json", data, size);
    fuzzsupport::WriteBytes(locales / "es.json", data, size);

    using tavi::TranslationService;
    TranslationService::ResetState();
    TranslationService::SetLocale("es");
    // No ja.json is written by this target, so the last switch asks for a locale without a file of
    // its own.
    TranslationService::SetLocale("ja");
    const TranslationService& service = TranslationService::Instance();

    std::vector<std::string> keys{"", "GameName", "{0}"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The false turns parse exceptions off: malformed text yields a discarded value, for which
    // is_object() is false, so only the three fixed keys are then asked.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_object()) {
        for (auto member = root.begin(); member != root.end() && keys.size() < kKeysAsked; ++member)
            keys.push_back(member.key());
    }
    for (const std::string& key : keys) {
        (void)service.GetText(key);
        (void)service.GetText(key, 0);
        (void)service.GetText(key, -1);
        (void)service.GetText(key, 2.5);
        (void)service.GetText(key, "3", true);
    }
    // Errors are acceptable here, so the count is just cleared to keep it from growing from input
    // to input.
    fuzzsupport::TakeErrorCount();
    return 0;
}
