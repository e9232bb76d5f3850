/*
 * Checks how the sound, music and vibration flags travel between OptionsUtils and the stored
 * preferences. LoadOptions copies stored values into the flags, and the setters write changes
 * back. Tests use separate instances, so a flag seen after a restart must have come from storage.
 */
#include "core/OptionsUtils.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/EngineFixture.h"

namespace tavi {

// A fresh options state per test; the app itself only ever has the one instance.
class OptionsUtilsTestAccess {
public:
    // Builds an instance apart from the shared one, so flags set in one test cannot carry into the
    // next.
    static OptionsUtils Fresh() { return OptionsUtils(); }
};

}  // namespace tavi

namespace {

using tavi::OptionsUtilsTestAccess;

class OptionsUtilsTest : public testsupport::EngineFixture {};

TEST_F(OptionsUtilsTest, FreshInstallLoadsAllOnAndStoresThem) {
    tavi::OptionsUtils options = OptionsUtilsTestAccess::Fresh();
    options.LoadOptions();
    EXPECT_TRUE(options.SfxEnable());
    EXPECT_TRUE(options.MusicEnable());
    EXPECT_TRUE(options.VibrationEnable());
    for (const char* key :
         {"SettingsOptionsSFX", "SettingsOptionsMusic", "SettingsOptionsVibration"}) {
        // The fallback of -1 tells a stored 1 from a key that was not written.
        EXPECT_EQ(Eng().prefs().GetInt(key, -1), 1) << key;
    }
}

TEST_F(OptionsUtilsTest, SettersPersistAcrossARestart) {
    tavi::OptionsUtils options = OptionsUtilsTestAccess::Fresh();
    options.LoadOptions();
    options.SetVibrationStatus(false);
    options.SetSfxStatus(false);
    // Set off and then on again, so the later value must be the one that is stored.
    options.SetSfxStatus(true);
    options.SetMusicStatus(false);
    EXPECT_FALSE(options.VibrationEnable());

    Restart();
    tavi::OptionsUtils reloaded = OptionsUtilsTestAccess::Fresh();
    reloaded.LoadOptions();
    EXPECT_FALSE(reloaded.VibrationEnable());
    EXPECT_TRUE(reloaded.SfxEnable());
    EXPECT_FALSE(reloaded.MusicEnable());
}

TEST_F(OptionsUtilsTest, OnlyAStoredOneIsEnabled) {
    // A value of 2 reads as off: the test is for exactly 1, not for non-zero.
    Eng().prefs().SetInt("SettingsOptionsMusic", 2);
    Eng().prefs().SetInt("SettingsOptionsSFX", 0);
    tavi::OptionsUtils options = OptionsUtilsTestAccess::Fresh();
    // Until the stored values are loaded, every flag reads true.
    EXPECT_TRUE(options.SfxEnable());
    EXPECT_TRUE(options.MusicEnable());
    options.LoadOptions();
    EXPECT_FALSE(options.MusicEnable());
    EXPECT_FALSE(options.SfxEnable());
    // Nothing was stored for vibration, so it takes the default of on.
    EXPECT_TRUE(options.VibrationEnable());
}

TEST(OptionsUtilsInstance, IsOneSharedObject) {
    EXPECT_EQ(&tavi::OptionsUtils::Instance(), &tavi::OptionsUtils::Instance());
}

}  // namespace
