/*
 * Saves JSON values and typed objects through Settings as files in the data folder and reads them
 * back. A load gives an optional: a missing file is empty without a log line, while a damaged file
 * or a wrong type is empty with an error. Damaged files are also renamed, so their content stays
 * available.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/Settings.h"
#include "engine/platform/DataFiles.h"
#include "support/EngineFixture.h"

namespace {

using tavi::Settings;
namespace fs = std::filesystem;

class ObjectFilesTest : public testsupport::EngineFixture {};

TEST_F(ObjectFilesTest, ObjectsComeBackAsTheyWereSaved) {
    // Mixes the kinds that must survive the trip: nested objects, fractions that are exact in
    // binary, and an integer too large for 32 bits.
    nlohmann::json object = {{"coins", 12},
                             {"name", "Ana"},
                             {"best", {1.5, -2.25}},
                             {"flags", {{"sfx", true}, {"music", false}}},
                             {"big", std::int64_t{9000000000000}}};
    EXPECT_TRUE(Settings::SaveObjectToFile(object, "state.bin"));
    EXPECT_EQ(Settings::LoadObjectFromFile("state.bin"), object);

    // Replacing needs no warning.
    EXPECT_TRUE(Settings::SaveObjectToFile(nlohmann::json::array({1, 2}), "state.bin"));
    EXPECT_EQ(Settings::LoadObjectFromFile("state.bin"), nlohmann::json::array({1, 2}));
    EXPECT_FALSE(log_.Contains("[TaviCore]"));

    // Typed values go through their JSON mapping.
    std::map<std::string, int> scores{{"a", 1}, {"b", 2}};
    EXPECT_TRUE(Settings::SaveObjectToFile(scores, "scores.bin"));
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((Settings::LoadObjectFromFile<std::map<std::string, int>>("scores.bin")), scores);
    // The file is intact but holds an object, which does not convert to int.
    EXPECT_EQ(Settings::LoadObjectFromFile<int>("scores.bin"), std::nullopt);
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: Settings Save: Error loading object to file: scores.bin. Error: "));
}

TEST_F(ObjectFilesTest, MissingFileIsSilentlyAbsent) {
    EXPECT_EQ(Settings::LoadObjectFromFile("none.bin"), std::nullopt);
    // The log has to be wholly empty, so even an information line would fail.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ObjectFilesTest, DamagedFileIsReportedAndKeptAside) {
    std::ofstream(DataDir() / "state.bin", std::ios::binary) << "\xbf\x61";  // cut-off CBOR map
    EXPECT_EQ(Settings::LoadObjectFromFile("state.bin"), std::nullopt);
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: Settings Save: Error loading object to file: state.bin. Error: "));
    EXPECT_FALSE(fs::exists(DataDir() / "state.bin"));
    // The folder is searched by prefix because the end of the new name is not known here.
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(DataDir())) {
        kept = kept || entry.path().filename().string().rfind("state.bin.damaged-", 0) == 0;
    }
    EXPECT_TRUE(kept);
}

TEST_F(ObjectFilesTest, SaveIntoAMissingFolderFails) {
    // The missing folder is not created; the save fails and says so.
    EXPECT_FALSE(Settings::SaveObjectToFile(nlohmann::json{{"a", 1}}, "missing/state.bin"));
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: Settings Save: Error saving object to file: missing/state.bin. "
        "Error: "));
}

}  // namespace
