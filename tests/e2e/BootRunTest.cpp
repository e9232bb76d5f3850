// The boot scene of a real headless run: its log lines in order, the hand-over to the game
// scene no earlier than half a second of (simulated) real time, analytics connected before
// any game event, and a boot screen that stays up when the game scene cannot be loaded.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

nlohmann::json DumpAfter(int frames, const TempDir& data, std::string* log = nullptr) {
    auto dump = data.Path() / ("scene-" + std::to_string(frames) + ".json");
    auto run = RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir",
                        data.Path().string(), "--dump-scene", dump.string()});
    if (log != nullptr)
        *log = run.err;
    std::ifstream in(dump);
    return nlohmann::json::parse(in, nullptr, false);
}

bool HasRoot(const nlohmann::json& dump, const std::string& name) {
    if (!dump.is_object())
        return false;
    for (const auto& object : dump["objects"]) {
        if (object["parent"] == -1 && object["name"] == name)
            return true;
    }
    return false;
}

TEST(BootRunTest, LogsStartAnalyticsAndFinishInOrder) {
    TempDir data;
    std::string log;
    DumpAfter(40, data, &log);
    auto at = [&](const std::string& line) { return log.find(line); };
    auto start = at("[info] [TaviCore]: Load Scene: Start");
    auto initializing = at("[info] [TaviCore]: Analytics: Initializing");
    auto initialized = at("[info] [TaviCore]: Analytics: Initialized");
    auto finish = at("[info] [TaviCore]: Load Scene: Finish");
    ASSERT_NE(finish, std::string::npos) << log;
    EXPECT_LT(start, initializing);
    EXPECT_LT(initializing, initialized);
    EXPECT_LT(initialized, finish);
}

TEST(BootRunTest, TheGameSceneTakesOverInTheFirstFrameAfterHalfASecond) {
    TempDir data;
    // Frame 30 ends at 0.5 s: activation is allowed then and happens at the start of frame 31.
    auto before = DumpAfter(30, data);
    EXPECT_TRUE(HasRoot(before, "Loader"));
    EXPECT_FALSE(HasRoot(before, "Game"));
    auto after = DumpAfter(31, data);
    EXPECT_FALSE(HasRoot(after, "Loader"));
    EXPECT_TRUE(HasRoot(after, "Game"));
}

TEST(BootRunTest, AnalyticsConnectsBeforeAnyEvent) {
    TempDir data;
    auto script = data.Path() / "input.txt";
    std::ofstream(script) << "60 app-pause\n61 quit\n";
    auto run = RunGame({"--headless", "--frames", "100", "--data-dir", data.Path().string(),
                        "--script", script.string()});
    ASSERT_EQ(run.exitCode, 0);
    std::ifstream in(data.Path() / "analytics-outbox.jsonl");
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    EXPECT_EQ(nlohmann::json::parse(first).value("type", ""), "connect");
}

// A game that cannot be played (its scene, a building or the character missing from the
// resources) keeps the boot screen up with its message, and the log names what is missing.
TEST(BootRunTest, AMissingGameSceneOrTemplateKeepsTheBootScreenUpWithItsMessage) {
    for (const char* missing : {"Scenes/Game.json", "Prefabs/Build2.json",
                                "Prefabs/BuildFinish.json", "Prefabs/Player/Player1.json"}) {
        SCOPED_TRACE(missing);
        TempDir resources;
        std::filesystem::copy(ROOFTOPS_TEST_RESOURCES, resources.Path(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(resources.Path() / missing);
        TempDir data;
        auto dump = data.Path() / "scene.json";
        auto run =
            RunGame({"--headless", "--frames", "60", "--data-dir", data.Path().string(),
                     "--resources", resources.Path().string(), "--dump-scene", dump.string()});
        EXPECT_EQ(run.exitCode, 0);
        std::string name = missing;
        name = name.substr(0, name.size() - 5);  // the resource path, without ".json"
        EXPECT_NE(run.err.find("[error]"), std::string::npos);
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        std::ifstream in(dump);
        auto scene = nlohmann::json::parse(in, nullptr, false);
        EXPECT_TRUE(HasRoot(scene, "Splash"));
        EXPECT_FALSE(HasRoot(scene, "Stage"));
        bool message = false;
        for (const auto& object : scene["objects"]) {
            if (object["path"] == "Splash/Message" && !object["labels"].empty() &&
                !object["labels"][0].get<std::string>().empty()) {
                message = true;
            }
        }
        EXPECT_TRUE(message);
    }
}

}  // namespace
