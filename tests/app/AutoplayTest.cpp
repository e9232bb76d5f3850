// The autoplay bot on the real game scene, headless: it plays through the input path, prints
// one line per crossing and per result screen, and stops after the asked number of stages.

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/gui/GuiLayout.h"
#include "engine/platform/Random.h"
#include "support/EngineFixture.h"

namespace rooftops {
namespace {

class AutoplayTest : public testsupport::EngineFixture {
protected:
    // Plays until the bot is finished (or a generous frame budget runs out).
    std::vector<std::string> PlayStages(int stages, float miss, std::uint64_t seed) {
        AutoplayOptions options;
        options.stages = stages;
        options.missProbability = miss;
        options.seed = seed;
        engine::Random::Global().Seed(seed);
        bot = std::make_unique<Autoplay>(Eng(), options, out);
        Eng().SetFrameStartHook([this](std::int64_t frame) { bot->OnFrameStart(frame); });
        for (int frame = 0; frame < 60 * 60 * 5 * stages && !bot->Finished(); ++frame) {
            RunFrames(1);
        }
        Eng().SetFrameStartHook(nullptr);
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Eng().LoadSceneNow("Game"));
    }

    std::ostringstream out;
    std::unique_ptr<Autoplay> bot;
};

const std::regex kCrossing(
    R"(crossing stage=\d+ from=\d+ to=\d+ parts=\d+ end_z=-?\d+\.\d\d coin=(taken|missed|none) result=(landed|fell))");

TEST_F(AutoplayTest, ClearsStagesWithoutAFallAndStoresTheCoins) {
    const auto lines = PlayStages(3, 0.0f, 7);
    ASSERT_TRUE(bot->Finished());
    EXPECT_EQ(bot->Fell(), 0);
    EXPECT_EQ(bot->StagesCleared(), 3);
    EXPECT_EQ(bot->Landed(), bot->Crossings());
    int clears = 0;
    for (const auto& line : lines) {
        if (line.rfind("crossing ", 0) == 0) {
            EXPECT_TRUE(std::regex_match(line, kCrossing)) << line;
            EXPECT_NE(line.find("result=landed"), std::string::npos) << line;
        } else {
            EXPECT_TRUE(std::regex_match(line, std::regex(R"(stage-clear coins=\d+ total=\d+)")))
                << line;
            ++clears;
        }
    }
    EXPECT_EQ(clears, 3);
    // The cleared stages' coins were stored when their result screens were closed.
    EXPECT_EQ(Eng().prefs().GetInt("SettingsCoins", 0), bot->Coins());

    std::ostringstream summary;
    bot->PrintSummary(summary);
    EXPECT_TRUE(std::regex_match(
        summary.str(),
        std::regex(
            R"(autoplay: crossings=\d+ landed=\d+ fell=0 stages_cleared=3 coins=\d+ frames=\d+ wall_ms=\d+\n)")))
        << summary.str();
}

// A coin total stored at the 32-bit limit stays there: the bot's count, as the game's own,
// saturates instead of wrapping into the negative.
TEST_F(AutoplayTest, ACoinTotalAtTheLimitStaysThere) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    Eng().prefs().SetInt("SettingsCoins", most);
    ASSERT_TRUE(Eng().LoadSceneNow("Game"));
    const auto lines = PlayStages(1, 0.0f, 7);
    ASSERT_TRUE(bot->Finished());
    ASSERT_EQ(bot->StagesCleared(), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" total=2147483647"), std::string::npos) << lines.back();
    EXPECT_EQ(Eng().prefs().GetInt("SettingsCoins", 0), most);
}

// Misses alternate short and long. A long miss that the building's ladder limit cannot reach
// lands at the limit; the stage then ends in the next (short) miss.
TEST_F(AutoplayTest, MissingEveryCrossingEndsEveryStageInAFall) {
    const auto lines = PlayStages(3, 1.0f, 3);
    ASSERT_TRUE(bot->Finished()) << out.str();
    EXPECT_EQ(bot->StagesCleared(), 0);
    EXPECT_EQ(bot->Fell(), 3);
    int gameOvers = 0;
    std::string lastCrossing;
    for (const auto& line : lines) {
        if (line == "game-over") {
            ++gameOvers;
            EXPECT_NE(lastCrossing.find("result=fell"), std::string::npos) << out.str();
        } else {
            ASSERT_TRUE(std::regex_match(line, kCrossing)) << line;
            lastCrossing = line;
        }
    }
    EXPECT_EQ(gameOvers, 3);
    EXPECT_EQ(Eng().prefs().GetInt("SettingsCoins", 0), 0);
}

}  // namespace
}  // namespace rooftops
