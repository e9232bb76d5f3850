// The screens of a real headless run: every label in the language of the environment, the
// level from the plural forms, and option buttons clicked through the input path changing
// the stored options.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/RunGame.h"
#include "support/StoredPrefs.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

// Starts the game once and maps each object's path to its first label. A dump that is missing or
// broken gives an empty map, which the callers notice as a missing path.
std::map<std::string, std::string> LabelsAfterStart(const std::string& lang, const TempDir& data) {
    auto dump = data.Path() / "scene.json";
    // LC_ALL and LC_MESSAGES outrank LANG in the usual locale lookup, so both are emptied to keep
    // the machine's own settings from deciding the language. At 45 frames the game scene has
    // already replaced the boot scene.
    auto run = RunGame({"--headless", "--frames", "45", "--data-dir", data.Path().string(),
                        "--dump-scene", dump.string()},
                       {"LANG=" + lang, "LC_ALL=", "LC_MESSAGES="});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dump);
    auto scene = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, std::string> labels;
    if (!scene.is_object())
        return labels;
    for (const auto& object : scene["objects"]) {
        // Objects without text are left out, so a path found in the map is known to carry a label.
        if (!object["labels"].empty()) {
            labels[object["path"].get<std::string>()] = object["labels"][0].get<std::string>();
        }
    }
    return labels;
}

TEST(ScreensRunTest, LabelsFollowTheLanguageOfTheEnvironment) {
    // The home title is the game's name, the same in every language.
    const std::vector<std::string> paths = {
        "UI/UIHomeLayer/Root/TouchToPlay",
        "UI/UIHomeLayer/Root/OptionsButton/Text",
        "UI/UIHomeLayer/Root/LevelText",
        "UI/UIPlayLayer/Root/TutorialText",
        "UI/UIPlayLayer/Root/UIPauseLayer/Root/Resume/Text",
        "UI/UIPlayLayer/Root/UIPauseLayer/Root/Retry/Text",
        "UI/UIStageClearLayer/Root/Panel/Title",
        "UI/UIOptionsLayer/Root/Panel/Panel/Music/Text",
        "UI/UIGameOverLayer/Root/Panel/Text",
        "UI/UIMessageWindow/Root/Panel/Button/Text",
    };
    // Separate folders make each language a first start, so both show level 1 and neither sees
    // what the other stored.
    TempDir english;
    TempDir spanish;
    auto en = LabelsAfterStart("en_US.UTF-8", english);
    auto es = LabelsAfterStart("es_ES.UTF-8", spanish);
    for (const auto& path : paths) {
        // Checked before the lookups below, because operator[] would quietly insert an empty label
        // for an unknown path.
        ASSERT_TRUE(en.count(path)) << path;
        ASSERT_TRUE(es.count(path)) << path;
        EXPECT_FALSE(en[path].empty()) << path;
        EXPECT_NE(en[path], es[path]) << path << " reads the same in both languages";
    }
    // The wording around the level differs by language, so only the digit of the first level is
    // looked for.
    EXPECT_NE(en["UI/UIHomeLayer/Root/LevelText"].find('1'), std::string::npos);
    EXPECT_NE(es["UI/UIHomeLayer/Root/LevelText"].find('1'), std::string::npos);
    EXPECT_EQ(en["UI/UIHomeLayer/Root/CoinText/Text"], "0");
}

TEST(ScreensRunTest, ClickingTheOptionButtonsFlipsTheStoredOptions) {
    TempDir data;
    auto script = data.Path() / "options.txt";
    // Vibration and SFX are clicked once and Music twice, so from options that start switched on
    // the first two end at 0 and Music goes 1, 0, 1. The options screen gets 30 frames to open
    // before the first click on it.
    std::ofstream(script) << "60 click UI/UIHomeLayer/Root/OptionsButton\n"
                             "90 click UI/UIOptionsLayer/Root/Panel/Panel/Vibration\n"
                             "100 click UI/UIOptionsLayer/Root/Panel/Panel/SFX\n"
                             "110 click UI/UIOptionsLayer/Root/Panel/Panel/Music\n"
                             "120 click UI/UIOptionsLayer/Root/Panel/Panel/Music\n"
                             "130 quit\n";
    auto run = RunGame({"--headless", "--frames", "400", "--data-dir", data.Path().string(),
                        "--script", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Needed for Music above all: two clicks that hit nothing would also leave it at 1, and only
    // this log line would tell the difference.
    EXPECT_EQ(run.err.find("names no active GUI object"), std::string::npos) << run.err;
    auto prefs = data.Path() / "prefs.sqlite";
    EXPECT_EQ(testsupport::StoredInt(prefs, "SettingsOptionsVibration"), 0);
    EXPECT_EQ(testsupport::StoredInt(prefs, "SettingsOptionsSFX"), 0);
    EXPECT_EQ(testsupport::StoredInt(prefs, "SettingsOptionsMusic"), 1);
}

}  // namespace
