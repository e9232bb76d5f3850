/*
 * Checks how the game's language code is found: a locale name is cut down to its lower-case
 * language part, and the environment variables are tried in a fixed order until one yields a code.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include "engine/platform/ScopedEnvironment.h"

namespace {

TEST(SystemLanguage, LanguageCodeOfLocaleNames) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // The language ends at "_", "-", "." or "@". "C" and "POSIX" name no language and give an
    // empty code.
    for (const Case& c : {Case{"es_ES.UTF-8", "es"}, Case{"en_US", "en"}, Case{"pt-BR", "pt"},
                          Case{"DE_de@euro", "de"}, Case{"fr", "fr"}, Case{"C", ""},
                          Case{"C.UTF-8", ""}, Case{"POSIX", ""}, Case{"", ""}}) {
        EXPECT_EQ(engine::LanguageCodeOfLocale(c.locale), c.code) << c.locale;
    }
}

TEST(SystemLanguage, FirstUsableVariableWins) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL comes before LC_MESSAGES and LANG. An empty or "C" value is passed over rather than
    // ending the search, and English is the last resort.
    for (const Case& c : {
             Case{nullptr, nullptr, nullptr, "en"},
             Case{nullptr, nullptr, "es_ES.UTF-8", "es"},
             Case{"fr_FR.UTF-8", "de_DE", "es_ES", "fr"},
             Case{"", "de_DE", "es_ES", "de"},
             Case{"C", nullptr, "es_ES.UTF-8", "es"},
             Case{"C.UTF-8", "POSIX", "es_ES.UTF-8", "es"},
             Case{"C", "POSIX", "C.UTF-8", "en"},
         }) {
        // Made anew for each case, so nothing set by one case reaches the next.
        testsupport::ScopedEnvironment environment;
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_MESSAGES", c.lcMessages);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(engine::SystemLanguageCode(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace
