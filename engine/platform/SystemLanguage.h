#pragma once
// The device's language as a desktop program reads it: the first of LC_ALL, LC_MESSAGES and
// LANG that is set, non-empty and names a real locale (not "C", a "C." form or "POSIX"). The
// translation service and the number culture both start from this code.

#include <string>
#include <string_view>

namespace engine {

// The lower-case language code of a locale name: "es_ES.UTF-8" gives "es", "pt-BR" gives
// "pt". Empty for the C and POSIX locales and for a name without a language.
std::string LanguageCodeOfLocale(std::string_view localeName);

// The language code of the environment's locale, or "en" when none names a language.
std::string SystemLanguageCode();

}  // namespace engine
