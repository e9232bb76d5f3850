/*
 * Drives text lookup from end to end: a locale file is written, an engine starts over that folder
 * and a text is asked for by key, with or without arguments. The service's language and loaded
 * texts outlive an engine, so tests call ResetState() to keep one test's language out of the next.
 * A file is read by SetLocale() or else by the first text request, and must be in place before
 * that. Failures show in the returned text, which falls back to English, to the key or to the
 * unformatted text, and in the captured log.
 */
#include "core/TranslationService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "support/EngineFixture.h"

namespace {

using tavi::Decimal;
using tavi::TranslationArg;
using tavi::TranslationService;

// An engine over a resources folder of its own, so each test writes the locale files it needs.
class TranslationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An output file stream does not create missing folders, so WriteLocale() depends on this
        // one being there.
        std::filesystem::create_directories(resources_.Path() / "Locales");
        TranslationService::ResetState();
    }
    void TearDown() override {
        // The engine goes while its folders still exist; the reset then drops the texts this test
        // loaded.
        engine_.reset();
        TranslationService::ResetState();
    }

    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // this returns. A second call with the same code replaces the file.
    void WriteLocale(const std::string& code, const std::string& text) {
        std::ofstream(resources_.Path() / "Locales" / (code + ".json")) << text;
    }
    void StartEngine() {
        engine::EngineConfig config;
        config.dataDir = data_.Path();
        config.resourcesDir = resources_.Path();
        config.persistentPrefs = false;
        engine_ =
            std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>(), config);
    }
    // An empty argument list means that no arguments were given, which leaves placeholders as they
    // stand.
    std::string Text(std::string_view key, const std::vector<TranslationArg>& args = {}) {
        return TranslationService::Instance().GetText(key, args);
    }

    // Members are destroyed in reverse order, so both folders must be declared before the engine
    // that uses them.
    testsupport::TempDir resources_;
    testsupport::TempDir data_;
    std::unique_ptr<engine::Engine> engine_;
    testsupport::LogCapture log_;
};

// Each entry has a shape that some test needs: "NoZero" lacks one plural form, "List", "Number"
// and "Empty" are not usable as text, and only the "other" form of "Level" shows its number, so a
// result tells which form was picked.
constexpr const char* kEnglish = R"({
  "Level": {"zero": "zero", "one": "one", "other": "other {0}"},
  "NoZero": {"one": "one", "other": "other"},
  "Plain": "Level {0}",
  "Two": "{0} and {1}",
  "List": ["a", "b"],
  "Number": 5,
  "Empty": {},
  "Where": "English"
})";

// Shares the key "Where" with the English file, so the text returned tells which language is
// loaded.
constexpr const char* kSpanish = R"({"Where": "Español"})";

struct PluralCase {
    const char* name;
    std::vector<TranslationArg> args;
    std::string expected;
};

// The number 0 picks "zero", 1 and -1 pick "one", and any other number picks "other" without
// rounding, so 0.5 gives "other 0.5". Booleans count as 1 and 0. An argument that does not count
// as a number picks "zero", even the string "3", which is not parsed.
TEST_F(TranslationServiceTest, PluralFormFollowsTheFirstArgument) {
    WriteLocale("en", kEnglish);
    StartEngine();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<PluralCase> cases = {
        {"no argument", {}, "zero"},
        {"0", {0}, "zero"},
        {"1", {1}, "one"},
        {"-1", {-1}, "one"},
        {"2", {2}, "other 2"},
        {"0.5", {0.5}, "other 0.5"},
        {"1.5", {1.5}, "other 1.5"},
        {"-0.0", {-0.0}, "zero"},
        {"1.0f", {1.0f}, "one"},
        {"decimal 1", {Decimal{1.0L}}, "one"},
        {"64-bit -1", {std::int64_t{-1}}, "one"},
        {"16-bit 0", {std::int16_t{0}}, "zero"},
        {"string \"3\"", {"3"}, "zero"},
        {"true", {true}, "one"},
        {"false", {false}, "zero"},
        {"unsigned 1 is not a number", {1u}, "zero"},
        {"byte 1 is not a number", {std::uint8_t{1}}, "zero"},
        {"char '1' is not a number", {'1'}, "zero"},
        {"absent", {TranslationArg()}, "zero"},
        {"date-time", {engine::LocalDateTime{}}, "zero"},
        {"NaN", {nan}, "other nan"},
        {"beyond 32 bits", {std::int64_t{1} << 40}, "other 1099511627776"},
        {"smallest 32-bit", {std::numeric_limits<std::int32_t>::min()}, "other -2147483648"},
    };
    // Two cases guard the number's range. The low 32 bits of 1 << 40 are zero, so narrowing it
    // would pick "zero". The smallest 32-bit value has no positive counterpart of that width, so
    // its magnitude cannot be taken in 32 bits.
    for (const auto& test : cases)
        EXPECT_EQ(Text("Level", test.args), test.expected) << test.name;
}

TEST_F(TranslationServiceTest, PlaceholdersAreFilledOnlyWhenArgumentsAreGiven) {
    WriteLocale("en", kEnglish);
    StartEngine();
    EXPECT_EQ(Text("Plain"), "Level {0}");
    EXPECT_EQ(TranslationService::Instance().GetText("Plain", 7), "Level 7");
    // "Two" is a plain string without plural forms, so a first argument that is no number does not
    // matter, and 'x' is shown as a character rather than as its code.
    EXPECT_EQ(TranslationService::Instance().GetText("Two", "cats", 'x'), "cats and x");
    EXPECT_FALSE(log_.Contains("[error]"));
}

TEST_F(TranslationServiceTest, MissingKeyIsTheKeyItselfUnformatted) {
    WriteLocale("en", kEnglish);
    StartEngine();
    // The key contains a placeholder and an argument is given, yet the result must not become
    // "Foo5".
    EXPECT_EQ(Text("Foo{0}", {5}), "Foo{0}");
    EXPECT_TRUE(
        log_.Contains("[error] [TaviCore]: Translation Service: Missing Translation For: Foo{0}"));
}

TEST_F(TranslationServiceTest, MissingPluralFormIsTheKeyWithNoFallBackToAnotherForm) {
    WriteLocale("en", kEnglish);
    StartEngine();
    // 0 asks for the "zero" form, which "NoZero" lacks. Its "other" form is not used instead.
    EXPECT_EQ(Text("NoZero", {0}), "NoZero");
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: Translation Service: Missing Translation For singPlurKey: zero for "
        "key: NoZero"));
    // The gap concerns one form only; 1 still finds "one" under the same key.
    EXPECT_EQ(Text("NoZero", {1}), "one");
}

TEST_F(TranslationServiceTest, TextThatCannotBeFormattedIsReturnedAsItIs) {
    // Three ways to fail with one argument: a brace that is never closed, an index {1} past the
    // end, and automatic numbering mixed with explicit numbering.
    WriteLocale("en", R"({"Open": "Level {0", "Beyond": "{0} of {1}", "Auto": "{} and {0}"})");
    StartEngine();
    const std::pair<const char*, const char*> cases[] = {
        {"Open", "Level {0"}, {"Beyond", "{0} of {1}"}, {"Auto", "{} and {0}"}};
    for (const auto& [key, raw] : cases) {
        log_.Clear();
        std::string text;
        EXPECT_NO_THROW(text = Text(key, {1}));
        EXPECT_EQ(text, raw);
        EXPECT_TRUE(log_.Contains(std::string("[error] [TaviCore]: Translation Service: Cannot "
                                              "format text for key: ") +
                                  key))
            << key;
    }
}

TEST_F(TranslationServiceTest, ValueThatIsNoTextCountsAsMissing) {
    WriteLocale("en", kEnglish);
    StartEngine();
    // An object without any plural form is reported as no text at all, unlike "NoZero", which is
    // reported for the one form it lacks.
    for (const char* key : {"List", "Number", "Empty"}) {
        EXPECT_EQ(Text(key), key);
        EXPECT_TRUE(log_.Contains(std::string("Translation For: ") + key + " is not a text"));
    }
}

TEST_F(TranslationServiceTest, UnsupportedLocaleFallsBackToEnglish) {
    WriteLocale("en", kEnglish);
    // The file for "ja" exists, so the refusal comes from the language not being supported and not
    // from a missing file.
    WriteLocale("ja", R"({"Where": "Japanese"})");
    StartEngine();
    TranslationService::SetLocale("ja");
    EXPECT_TRUE(log_.Contains("[error] [TaviCore]:  Locale ja Not found. Using ENGLISH"));
    EXPECT_EQ(TranslationService::Instance().GetStringLocale(), "en");
    EXPECT_EQ(Text("Where"), "English");

    log_.Clear();
    // An empty code is a language that is not supported, not an absent one: it is reported and
    // English is set.
    TranslationService::SetLocale("");
    EXPECT_TRUE(log_.Contains("[error] [TaviCore]:  Locale  Not found. Using ENGLISH"));
    EXPECT_EQ(TranslationService::GetStringLocaleStatic(), "en");
}

TEST_F(TranslationServiceTest, AbsentLocaleChangesNothing) {
    WriteLocale("en", kEnglish);
    WriteLocale("es", kSpanish);
    StartEngine();
    TranslationService::SetLocale("es");
    // Null and nullopt both mean that no language was given, so Spanish stays, whereas an empty
    // string would switch to English.
    TranslationService::SetLocale(nullptr);
    TranslationService::SetLocale(std::nullopt);
    EXPECT_EQ(TranslationService::GetStringLocaleStatic(), "es");
    EXPECT_EQ(Text("Where"), "Español");
}

TEST_F(TranslationServiceTest, FirstTextRequestLoadsTheCurrentLocale) {
    WriteLocale("en", kEnglish);
    StartEngine();
    // SetLocale() was not called and SetUp() cleared the state, so this request has to load the
    // file itself.
    EXPECT_EQ(Text("Where"), "English");
}

// The content of both locale files for one case and what is expected after asking for Spanish. A
// null pointer leaves a file out, while "" writes an empty file, which is a different failure.
struct BrokenCase {
    const char* name;
    const char* english;  // nullptr: no file
    const char* spanish;
    const char* expectedWhere;
    const char* expectedError;
};

TEST_F(TranslationServiceTest, UnusableLocaleFileGivesEnglishThenKeys) {
    // The first three cases break only the Spanish file, so English texts appear. The others leave
    // English unusable too, and "Where" then comes back as its own key.
    const std::vector<BrokenCase> cases = {
        {"Spanish missing", kEnglish, nullptr, "English",
         "[TaviCore]:  Locale file for locale es Not found. Using ENGLISH"},
        {"Spanish not JSON", kEnglish, "{\"Where\": ", "English",
         "[TaviCore]:  Locale file for locale es is not a JSON object. Using ENGLISH"},
        {"Spanish root a list", kEnglish, "[1, 2]", "English",
         "[TaviCore]:  Locale file for locale es is not a JSON object. Using ENGLISH"},
        {"both missing", nullptr, nullptr, "Where", "Texts show their keys"},
        {"English broken too", "not json", "[]", "Where", "Texts show their keys"},
        {"English empty", "", nullptr, "Where", "Texts show their keys"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Files of the previous case must go, or the "both missing" case would still find an
        // English file.
        std::filesystem::remove_all(resources_.Path() / "Locales");
        std::filesystem::create_directories(resources_.Path() / "Locales");
        if (test.english)
            WriteLocale("en", test.english);
        if (test.spanish)
            WriteLocale("es", test.spanish);
        StartEngine();
        // Drops what the previous case loaded, so that this case has to read its own files.
        TranslationService::ResetState();
        log_.Clear();
        EXPECT_NO_THROW(TranslationService::SetLocale("es"));
        // The code becomes "en" even when the English file cannot be used either.
        EXPECT_EQ(TranslationService::GetStringLocaleStatic(), "en");
        EXPECT_EQ(Text("Where"), test.expectedWhere);
        EXPECT_TRUE(log_.Contains(test.expectedError));
        engine_.reset();
    }
}

// The shipped locale files: every key the game asks for, in both languages.
TEST_F(TranslationServiceTest, ShippedLocalesHoldEveryKeyInBothLanguages) {
    engine::EngineConfig config;
    config.dataDir = data_.Path();
    // Points at the shipped resources instead of the temporary folder, so WriteLocale() has no
    // part here.
    config.resourcesDir = ROOFTOPS_TEST_RESOURCES;
    config.persistentPrefs = false;
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>(), config);
    const char* keys[] = {
        "HomeTitle",       "HomeTouchToPlay",   "HomeOptions",        "PlayTutorialText",
        "PlayPauseButton", "PlayPausedText",    "PlayPausedResume",   "PlayPausedRetry",
        "CompleteTitle",   "CompleteMessage",   "CompleteOk",         "OptionsTitle",
        "OptionsOK",       "OptionsVibration",  "OptionsSound",       "OptionsMusic",
        "GameOverMessage", "GameOverOk",        "MessageWindowTitle", "MessageWindowOk",
        "GameName",        "NotificationNormal"};
    for (const char* locale : {"en", "es"}) {
        TranslationService::SetLocale(locale);
        // A missing key comes back unchanged, so a text equal to its key counts as missing. No
        // shipped text may therefore be the same as its key.
        for (const char* key : keys)
            EXPECT_NE(Text(key), key) << locale << " " << key;
        // 0, 1 and 2 pick different plural forms where a text has them, and each form must show
        // the number; 12 adds a number of two digits.
        for (int level : {0, 1, 2, 12})
            EXPECT_NE(TranslationService::Instance()
                          .GetText("HomeLevel", level)
                          .find(std::to_string(level)),
                      std::string::npos)
                << locale << " " << level;
    }
    // Relies on "es" being last in the loop above, which leaves Spanish loaded.
    EXPECT_EQ(TranslationService::Instance().GetText("HomeLevel", 3), "Nivel 3");
    EXPECT_FALSE(log_.Contains("[error]"));
}

}  // namespace

namespace {

// Fields wider than a screen could ever show are refused, so a damaged or hostile locale text
// cannot make one call build hundreds of megabytes; ordinary specs and plain colons still work.
TEST(TranslationFieldWidthTest, HugeFieldWidthsAreRefusedAndOrdinaryOnesFormat) {
    testsupport::TempDir resources;
    std::filesystem::create_directories(resources.Path() / "Locales");
    std::ofstream(resources.Path() / "Locales" / "en.json")
        << R"({"Wide": "{0:666666510}", "Padded": "[{0:>5}]", "Colon": "Time: 123456789 {0}"})";
    engine::EngineConfig config;
    testsupport::TempDir data;
    config.dataDir = data.Path();
    config.resourcesDir = resources.Path();
    engine::Engine engine(std::make_unique<engine::HeadlessBackend>(), config);
    // Clears texts left by earlier tests, so the first request below reads the en.json written
    // here.
    tavi::TranslationService::ResetState();
    testsupport::LogCapture log;
    auto& service = tavi::TranslationService::Instance();
    // A refused text is handled like one that cannot be formatted: it comes back raw, with an
    // error in the log.
    EXPECT_EQ(service.GetText("Wide", 7), "{0:666666510}");
    EXPECT_TRUE(log.Contains("Cannot format text for key: Wide"));
    // A width of 5 puts four spaces before the 7.
    EXPECT_EQ(service.GetText("Padded", 7), "[    7]");
    // The long number follows a colon but stands outside the braces, so it is plain text and not a
    // width.
    EXPECT_EQ(service.GetText("Colon", 7), "Time: 123456789 7");
    tavi::TranslationService::ResetState();
}

// A width or precision may also come from an argument ("{0:>{1}}"): a stored number as large
// as a billion must be refused there too, and a literal after a nested field still counts.
TEST(TranslationFieldWidthTest, WidthsAndPrecisionsFromArgumentsAreGuardedToo) {
    testsupport::TempDir resources;
    std::filesystem::create_directories(resources.Path() / "Locales");
    std::ofstream(resources.Path() / "Locales" / "en.json") << R"({
        "SelfWidth": "{0:>{0}}", "Precision": "{1:.{0}}", "Auto": "{:{}}",
        "LiteralAfter": "{0:{1}.999999}", "Fits": "[{0:>{1}}]", "FitsPrecision": "{0:.{1}f}"})";
    engine::EngineConfig config;
    testsupport::TempDir data;
    config.dataDir = data.Path();
    config.resourcesDir = resources.Path();
    engine::Engine engine(std::make_unique<engine::HeadlessBackend>(), config);
    tavi::TranslationService::ResetState();
    testsupport::LogCapture log;
    auto& service = tavi::TranslationService::Instance();
    // The one argument is both the value and its own width, so the billion has to be caught when
    // the arguments are known.
    EXPECT_EQ(service.GetText("SelfWidth", 1000000000), "{0:>{0}}");
    EXPECT_EQ(service.GetText("Precision", 1000000000, 2.5), "{1:.{0}}");
    // Automatic numbering gives the outer field argument 0, the 7, and the nested field argument
    // 1, the billion.
    EXPECT_EQ(service.GetText("Auto", 7, 1000000000), "{:{}}");
    // The nested width is only 3; the refusal comes from the literal precision .999999 after it.
    EXPECT_EQ(service.GetText("LiteralAfter", 2.5, 3), "{0:{1}.999999}");
    EXPECT_EQ(log.Count("Cannot format text for key:"), 4);
    EXPECT_EQ(service.GetText("Fits", 7, 5), "[    7]");
    EXPECT_EQ(service.GetText("FitsPrecision", 2.5, 2), "2.50");
    // The same text that was refused above works with a small argument: 3 padded to width 3 gives
    // two spaces and the digit. The refusal depends on the value, not on the text.
    EXPECT_EQ(service.GetText("SelfWidth", 3), "  3");
    tavi::TranslationService::ResetState();
}

// The saved language comes from a file: logged escaped and cut short, so a newline in it
// cannot forge a log line and a huge one cannot make a huge line.
TEST(TranslationLogTest, SavedLanguageIsLoggedEscapedAndCutShort) {
    testsupport::TempDir resources;
    std::filesystem::create_directories(resources.Path() / "Locales");
    std::ofstream(resources.Path() / "Locales" / "en.json") << R"({"Where": "English"})";
    engine::EngineConfig config;
    testsupport::TempDir data;
    config.dataDir = data.Path();
    config.resourcesDir = resources.Path();
    engine::Engine engine(std::make_unique<engine::HeadlessBackend>(), config);
    tavi::TranslationService::ResetState();
    testsupport::LogCapture log;
    // The hex escape ends at the bracket, which is no hex digit, so the code holds a real newline
    // and a real escape character.
    tavi::TranslationService::SetLocale("xx\n[error] forged\x1b[2J");
    tavi::TranslationService::SetLocale(std::string(100000, 'z'));
    // The doubled backslashes here stand for single ones in the log: a visible \n and \x1b in
    // place of the control characters.
    EXPECT_TRUE(log.Contains("Locale xx\\n[error] forged\\x1b[2J Not found"));
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        // A code of 100000 characters must still give a line shorter than 1000, message included.
        EXPECT_LT(line.size(), 1000u);
    }
    EXPECT_EQ(tavi::TranslationService::GetStringLocaleStatic(), "en");
    tavi::TranslationService::ResetState();
}

}  // namespace
