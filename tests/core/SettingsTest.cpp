/*
 * Checks typed key-value settings from two sides: values go in through the settings calls and are
 * looked at through the engine's preference store beneath them, or the other way round. That shows
 * both the value a caller gets and the kind of entry that is really kept. Restart() in the middle
 * of a test makes the later reads depend on what reached storage. Rejected values are seen in the
 * default that comes back, in the entry that stays and in the fixture's captured log.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/EngineFixture.h"

namespace {

using Kind = engine::Preferences::Kind;
using tavi::Settings;

class SettingsTest : public testsupport::EngineFixture {
protected:
    // Asks Eng() on each call instead of keeping a reference, so no test holds on to a store
    // across Restart().
    engine::Preferences& Prefs() { return Eng().prefs(); }
};

TEST_F(SettingsTest, FirstReadStoresTheDefaultAndLaterReadsKeepIt) {
    EXPECT_EQ(Settings::LoadInt("i", 5), 5);
    // The second default differs on purpose: 5 can only come from the entry that the first read
    // stored.
    EXPECT_EQ(Settings::LoadInt("i", 9), 5);
    EXPECT_EQ(Prefs().KindOf("i"), Kind::Int);

    EXPECT_FLOAT_EQ(Settings::LoadFloat("f", 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(Settings::Load("f", 7.0f), 1.5f);
    EXPECT_EQ(Prefs().KindOf("f"), Kind::Float);

    EXPECT_EQ(Settings::LoadString("s", "first"), "first");
    EXPECT_EQ(Settings::Load("s", "second"), "first");
    EXPECT_EQ(Prefs().KindOf("s"), Kind::String);

    EXPECT_TRUE(Settings::LoadBool("b", true));
    EXPECT_TRUE(Settings::Load("b", false));
    // A bool has no kind of its own in the store; true is the integer 1.
    EXPECT_EQ(Prefs().GetInt("b"), 1);

    EXPECT_EQ(Settings::LoadLong("l", std::int64_t{-7}), -7);
    EXPECT_EQ(Settings::Load("l", std::int64_t{3}), -7);
    EXPECT_EQ(Prefs().GetString("l"), "-7");

    // Every value is on permanent storage: it is there after a restart.
    Restart();
    EXPECT_EQ(Settings::LoadInt("i", 0), 5);
    EXPECT_FLOAT_EQ(Settings::LoadFloat("f", 0.0f), 1.5f);
    EXPECT_EQ(Settings::LoadString("s", ""), "first");
    EXPECT_TRUE(Settings::LoadBool("b", false));
    EXPECT_EQ(Settings::LoadLong("l", std::int64_t{0}), -7);
}

TEST_F(SettingsTest, EmptyStringIsAValueNotAMissingKey) {
    EXPECT_EQ(Settings::LoadString("SettingsSavedLanguage", ""), "");
    EXPECT_TRUE(Prefs().HasKey("SettingsSavedLanguage"));
    // The presence of the key decides, not its content, so "en" must not replace the stored empty
    // text.
    EXPECT_EQ(Settings::LoadString("SettingsSavedLanguage", "en"), "");
    EXPECT_EQ(Prefs().GetString("SettingsSavedLanguage", "x"), "");
}

TEST_F(SettingsTest, BooleansAreOneOrZeroAndOnlyOneReadsTrue) {
    Settings::Save("on", true);
    Settings::Save("off", false);
    EXPECT_EQ(Settings::LoadInt("on", 0), 1);
    EXPECT_EQ(Settings::LoadInt("off", 7), 0);
    // 2 and -1 must read false although the default is true: a stored integer rules out the
    // default, and being non-zero is not enough.
    for (std::int32_t stored : {1, 0, 2, -1}) {
        Prefs().SetInt("flag", stored);
        EXPECT_EQ(Settings::LoadBool("flag", true), stored == 1) << stored;
    }
}

TEST_F(SettingsTest, StringLiteralsAreStoredAsStrings) {
    // A literal converts to bool more readily than to std::string, so without an overload for text
    // "es" would be stored as the integer 1.
    Settings::Save("lang", "es");
    EXPECT_EQ(Prefs().KindOf("lang"), Kind::String);
    EXPECT_EQ(Settings::LoadString("lang", ""), "es");
    Settings::Save("name", std::string("Rooftops"));
    EXPECT_EQ(Prefs().GetString("name"), "Rooftops");
}

TEST_F(SettingsTest, SixtyFourBitValuesAreDecimalText) {
    for (std::int64_t value :
         {std::int64_t{-42}, std::int64_t{0}, std::int64_t{1798192800250},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        Settings::Save("long", value);
        EXPECT_EQ(Prefs().GetString("long"), std::to_string(value));
        EXPECT_EQ(Settings::LoadLong("long", std::int64_t{1}), value);
    }
}

TEST_F(SettingsTest, IncreaseAndSaveAddsAndWrapsAround) {
    // A missing key counts as 0, so the sums are 0 + 3 = 3 and then 3 + 4 = 7.
    EXPECT_EQ(Settings::IncreaseAndSave("coins", 3), 3);
    EXPECT_EQ(Settings::IncreaseAndSave("coins", 4), 7);
    EXPECT_EQ(Prefs().GetInt("coins"), 7);

    Settings::Save("max", std::numeric_limits<std::int32_t>::max());
    // Signed overflow is undefined in C++, so the addition has to wrap by other means: 2147483647
    // + 1 becomes -2147483648.
    EXPECT_EQ(Settings::IncreaseAndSave("max", 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Prefs().GetInt("max"), std::numeric_limits<std::int32_t>::min());
}

TEST_F(SettingsTest, ABatchsWritesReadAtOnceAndAreStoredTogether) {
    {
        // The batch ends at the closing brace, before Restart(), so both values must have been
        // stored by then.
        Settings::Batch batch;
        Settings::Save("SettingsCoins", std::int32_t{12});
        Settings::Save("SettingsCurrentStage", std::int32_t{4});
        EXPECT_EQ(Settings::LoadInt("SettingsCoins", 0), 12);
    }
    Restart();
    EXPECT_EQ(Settings::LoadInt("SettingsCoins", 0), 12);
    EXPECT_EQ(Settings::LoadInt("SettingsCurrentStage", 1), 4);
}

TEST_F(SettingsTest, WrongKindOrBadTextGivesTheDefaultAndKeepsTheEntry) {
    Prefs().SetString("text", "hello");
    EXPECT_EQ(Settings::LoadInt("text", 4), 4);
    EXPECT_FALSE(Settings::LoadBool("text", false));
    EXPECT_EQ(Prefs().GetString("text"), "hello");
    EXPECT_TRUE(log_.Contains("[error] [TaviCore]: Settings: key text holds a string"));

    log_.Clear();
    // Trailing letters, no digits, a leading plus and a number beyond 64 bits are each refused as
    // a whole; "12abc" does not read as 12.
    for (const char* bad : {"12abc", "", "+5", "99999999999999999999"}) {
        Prefs().SetString("long", bad);
        EXPECT_EQ(Settings::LoadLong("long", std::int64_t{8}), 8) << bad;
        EXPECT_EQ(Prefs().GetString("long"), bad);
    }
    EXPECT_EQ(log_.Count("[error] [TaviCore]: Settings: key long holds"), 4);

    Prefs().SetInt("number", 3);
    EXPECT_EQ(Settings::LoadString("number", "d"), "d");
    EXPECT_EQ(Prefs().GetInt("number"), 3);
}

}  // namespace
