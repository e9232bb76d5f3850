// Damaged inputs that fuzzing turned up: each must end in a clear failure and a neutral
// result, never in a crash or in a write that is silently lost.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Template.h"
#include "engine/platform/DataFiles.h"
#include "engine/prefs/Preferences.h"
#include "support/EngineFixture.h"

namespace {

TEST(DamagedInputTest, ATemplateWithANumberBeyondDoubleIsRejectedWithAReason) {
    for (const char* text : {R"({"name": "A", "position": [1e999, 0, 0]})", "[-2.5e308, 6e0400]"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(engine::ParseTemplate(text, "Prefabs/A", error).has_value());
        EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    }
}

// A store whose table and key index disagree (a changed byte in the table's page) passes
// SQLite's quick check; written through as it is, a new value lands on the wrong row and is
// gone on the next start.
TEST(DamagedInputTest, APreferencesFileWhoseIndexDisagreesWithItsTableIsMovedAside) {
    testsupport::TempDir data;
    testsupport::LogCapture log;
    const auto file = data.Path() / "prefs.sqlite";
    {
        auto prefs = engine::Preferences::Open(file);
        prefs->SetInt("SettingsCoins", 12);
    }
    std::string bytes = engine::ReadWholeFile(file).value();
    const auto where = bytes.find("SettingsCoins");  // the table's page comes first
    ASSERT_NE(where, std::string::npos);
    bytes[where + 12] = 'z';
    ASSERT_TRUE(engine::WriteFileAtomically(file, bytes));

    {
        auto prefs = engine::Preferences::Open(file);
        EXPECT_TRUE(log.Contains("[error] Preferences: ")) << "the damage went unreported";
        prefs->SetInt("SettingsCoins", 7);
    }
    auto reopened = engine::Preferences::Open(file);
    EXPECT_EQ(reopened->GetInt("SettingsCoins", -1), 7);
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        keptAside |= entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_TRUE(keptAside) << "the damaged file was not kept";
}

}  // namespace
