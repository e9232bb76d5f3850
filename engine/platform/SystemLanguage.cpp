/*
 * Reduces the locale environment variables to a lower-case language code, trying them in order and
 * keeping only the leading letters of a value.
 */
#include "engine/platform/SystemLanguage.h"

#include <cstdlib>

namespace engine {

namespace {

bool IsPlainCLocale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string LanguageCodeOfLocale(std::string_view localeName) {
    if (localeName.empty() || IsPlainCLocale(localeName))
        return {};
    std::string code;
    for (char c : localeName) {
        if (!IsAsciiLetter(c))
            break;
        // Lowercased by ASCII arithmetic, so the result doesn't depend on the active C locale.
        code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return code;
}

std::string SystemLanguageCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0' || IsPlainCLocale(value))
            continue;
        // A value that starts with a non-letter, such as "_ES", yields no code, and the next
        // variable is tried.
        std::string code = LanguageCodeOfLocale(value);
        if (!code.empty())
            return code;
    }
    return "en";
}

}  // namespace engine
