// Damaged inputs that fuzzing turned up: each must end in a clear failure and a neutral
// result, never in a crash or in a write that is silently lost.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/JsonUtils.h"
#include "core/Settings.h"
#include "engine/assets/Template.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/DesktopAnalyticsClient.h"
#include "engine/platform/DesktopNotificationService.h"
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

// Files of the data folder nested far deeper than any the game writes: each walk over such a
// tree (a copy, a comparison, a print, a CBOR read) once ran the stack out. Each is refused
// with one line, kept aside, and the game goes on with a fresh one.
class DeeplyNestedFileTest : public testsupport::EngineFixture {};

TEST_F(DeeplyNestedFileTest, ADeeplyNestedDataFileIsRefusedKeptAsideAndStartedAfresh) {
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* file;
        std::string content;
        std::function<void(const std::filesystem::path&)> read;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"notifications.json", R"({"channels": )" + deepArray + "}",
         [](const std::filesystem::path& file) {
             engine::DesktopNotificationService service(file, std::nullopt, {});
             EXPECT_TRUE(service.State().pending.empty());
         },
         "nests deeper than 64 levels"},
        {"analytics-outbox.jsonl", R"({"type": "event", "value": )" + deepArray + "}\n",
         [](const std::filesystem::path& file) { engine::DesktopAttributionService outbox(file); },
         "Analytics outbox"},
        {"progress.json", deepArray,
         [](const std::filesystem::path&) {
             nlohmann::json value;
             EXPECT_FALSE(tavi::JsonUtils<nlohmann::json>::Load("progress.json", value));
         },
         "nests deeper than 64 levels"},
        {"object.bin", std::string(100000, '\x81') + '\x00',
         [](const std::filesystem::path&) {
             EXPECT_FALSE(tavi::Settings::LoadObjectFromFile("object.bin").has_value());
         },
         "nests deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = DataDir() / c.file;
        ASSERT_TRUE(engine::WriteFileAtomically(file, c.content));
        log_.Clear();
        c.read(file);
        EXPECT_EQ(log_.Count("[error]"), 1);
        EXPECT_EQ(log_.Count(c.line), 1);
        bool keptAside = false;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
            const std::string name = entry.path().filename().string();
            keptAside |= name.rfind(std::string(c.file) + ".damaged-", 0) == 0;
        }
        EXPECT_TRUE(keptAside);
        for (const std::string& line : log_.Lines())
            EXPECT_LT(line.size(), 1000u);
    }
}

}  // namespace
