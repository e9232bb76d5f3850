// Stages cleared by the bot through the real input path: the coin total and the next stage are
// in the preferences file while the stage-clear screen is up (what a kill then keeps), a quit
// on that screen keeps them, and leaving the screen stores nothing more.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/gui/GuiLayout.h"
#include "game/flow/GameController.h"
#include "game/stage/StageController.h"
#include "support/EngineFixture.h"
#include "support/StoredPrefs.h"

namespace rooftops {
namespace {

struct Stored {
    int coins = -1;
    int stage = -1;
    bool operator==(const Stored& other) const {
        return coins == other.coins && stage == other.stage;
    }
};

std::ostream& operator<<(std::ostream& out, const Stored& stored) {
    return out << "coins " << stored.coins << ", stage " << stored.stage;
}

class StageClearStoredTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Eng().LoadSceneNow("Game"));
    }

    Stored InFile() const {
        const auto file = DataDir() / "prefs.sqlite";
        return {testsupport::StoredInt(file, "SettingsCoins").value_or(-1),
                testsupport::StoredInt(file, "SettingsCurrentStage").value_or(-1)};
    }

    // A bot that plays on through the real input path.
    void StartBot(int stages) {
        AutoplayOptions options;
        options.stages = stages;
        options.seed = 7;
        bot = std::make_unique<Autoplay>(Eng(), options, out);
        Eng().SetFrameStartHook([this](std::int64_t frame) { bot->OnFrameStart(frame); });
    }
    void StopBot() { Eng().SetFrameStartHook(nullptr); }

    // The totals of the bot's "stage-clear coins=C total=T" lines so far.
    std::vector<int> ClearTotals() const {
        std::vector<int> totals;
        const std::regex line(R"(stage-clear coins=\d+ total=(\d+))");
        const std::string text = out.str();
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
            totals.push_back(std::stoi((*it)[1].str()));
        return totals;
    }

    std::ostringstream out;
    std::unique_ptr<Autoplay> bot;
};

TEST_F(StageClearStoredTest, TheClearIsInTheFileWhileItsScreenIsUpAndLeavingItStoresNothing) {
    StartBot(2);
    std::vector<Stored> atClears;
    std::vector<Stored> afterLeaving;
    // Two stages take well under ten minutes of game time.
    for (int frame = 0; frame < 60 * 60 * 10 && !bot->Finished(); ++frame) {
        RunFrames(1);
        // The bot reports a clear when it sees the stage-clear screen, and closes the screen
        // half a second later.
        if (ClearTotals().size() > atClears.size())
            atClears.push_back(InFile());
        if (bot->StagesEnded() > static_cast<int>(afterLeaving.size()))
            afterLeaving.push_back(InFile());
    }
    StopBot();
    ASSERT_TRUE(bot->Finished()) << out.str();
    const std::vector<int> totals = ClearTotals();
    ASSERT_EQ(totals.size(), 2u) << out.str();
    ASSERT_EQ(atClears.size(), 2u);
    ASSERT_EQ(afterLeaving.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Stored cleared{totals[i], static_cast<int>(i) + 2};
        EXPECT_EQ(atClears[i], cleared) << "on the stage-clear screen of stage " << i + 1;
        EXPECT_EQ(afterLeaving[i], cleared) << "after leaving the screen of stage " << i + 1;
    }
}

TEST_F(StageClearStoredTest, AQuitOnTheStageClearScreenKeepsTheClear) {
    StartBot(0);
    for (int frame = 0; frame < 60 * 60 * 5 && ClearTotals().empty(); ++frame)
        RunFrames(1);
    StopBot();
    ASSERT_EQ(ClearTotals().size(), 1u) << out.str();
    ASSERT_TRUE(SceneRef().Find("UI/UIStageClearLayer")->ActiveInHierarchy());
    const int total = ClearTotals()[0];
    Eng().Quit();

    Restart();  // loads the game scene again
    RunFrames(2);
    auto* game = SceneRef().FindComponent<GameController>(true);
    auto* stage = SceneRef().FindComponent<StageController>(true);
    ASSERT_TRUE(game != nullptr && stage != nullptr);
    EXPECT_EQ(game->TotalCoins(), total);
    EXPECT_EQ(stage->CurrentStage(), 2);
}

}  // namespace
}  // namespace rooftops
