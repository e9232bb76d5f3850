// Whole plays of the real headless binary: the bot clears stages, a missed crossing ends the
// stage in a fall and a game over without touching the coins, a cleared stage's coins are
// stored and shown on the next home screen, and pausing the app mid-crossing freezes the walk
// until the resume button is pressed.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

int SummaryValue(const std::string& out, const std::string& name) {
    std::smatch match;
    std::regex pattern("autoplay:.* " + name + "=([0-9]+)");
    return std::regex_search(out, match, pattern) ? std::stoi(match[1]) : -1;
}

nlohmann::json Dump(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    for (const auto& object : dump["objects"]) {
        if (object["path"] == path)
            return &object;
    }
    return nullptr;
}

TEST(AutoplayRunTest, TheBotClearsStagesAndStoresTheirCoins) {
    TempDir data;
    auto run = RunGame({"--headless", "--autoplay", "--stages", "3", "--seed", "21", "--data-dir",
                        data.Path().string()},
                       {}, {60.0, "the bot to clear three stages"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SummaryValue(run.out, "stages_cleared"), 3) << run.out;
    EXPECT_EQ(SummaryValue(run.out, "fell"), 0);
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    int coins = SummaryValue(run.out, "coins");

    // The next start shows the stored total on its home screen.
    auto dump = data.Path() / "scene.json";
    auto next = RunGame({"--headless", "--frames", "45", "--data-dir", data.Path().string(),
                         "--dump-scene", dump.string()});
    ASSERT_EQ(next.exitCode, 0);
    auto scene = Dump(dump);
    const auto* counter = Object(scene, "UI/UIHomeLayer/Root/CoinText/Text");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ((*counter)["labels"][0], std::to_string(coins));
}

TEST(AutoplayRunTest, MissingEveryCrossingEndsEachStageInAGameOverAndKeepsTheCoins) {
    TempDir data;
    auto run = RunGame({"--headless", "--autoplay", "--autoplay-miss", "1", "--stages", "3",
                        "--seed", "5", "--data-dir", data.Path().string()},
                       {}, {60.0, "the bot to lose three stages"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SummaryValue(run.out, "stages_cleared"), 0) << run.out;
    EXPECT_EQ(SummaryValue(run.out, "coins"), 0);
    std::size_t overs = 0;
    for (std::size_t at = run.out.find("game-over"); at != std::string::npos;
         at = run.out.find("game-over", at + 1)) {
        ++overs;
    }
    EXPECT_EQ(overs, 3u);
}

TEST(AutoplayRunTest, PausingTheAppMidCrossingFreezesTheWalkUntilResume) {
    // A scripted crossing: play, hold for 25 parts, let go, pause the app while walking.
    TempDir data;
    auto script = data.Path() / "pause.txt";
    const std::string common =
        "60 click UI/UIHomeLayer/Root/TouchToPlay\n"
        "80 down 540 600\n"
        "380 up\n"
        "460 app-pause\n";
    auto positionAt = [&](int quitFrame, const std::string& extra) {
        std::ofstream(script) << common << extra << quitFrame << " quit\n";
        auto dump = data.Path() / ("scene-" + std::to_string(quitFrame) + ".json");
        std::filesystem::remove_all(data.Path() / "prefs.sqlite");
        auto run = RunGame(
            {"--headless", "--seed", "9", "--frames", "2000", "--data-dir", data.Path().string(),
             "--script", script.string(), "--dump-scene", dump.string()},
            {}, {30.0, "the scripted quit at frame " + std::to_string(quitFrame)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        auto scene = Dump(dump);
        const auto* player = Object(scene, "Player/PlayerLayer/Player1");
        EXPECT_NE(player, nullptr);
        return player ? (*player)["position"][2].get<double>() : -1.0;
    };
    double paused = positionAt(470, "");
    double stillPaused = positionAt(560, "");
    EXPECT_DOUBLE_EQ(paused, stillPaused);
    double resumed = positionAt(600, "561 click UI/UIPlayLayer/Root/UIPauseLayer/Root/Resume\n");
    EXPECT_GT(resumed, stillPaused + 0.5);
}

}  // namespace
