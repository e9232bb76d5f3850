// Every ladder of a run, grown through the real input path by the bot: the second and third
// crossing of a stage and the first crossing of each new row (after a clear and after a game
// over) show their parts turned the same way in the ladder as on the very first crossing.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/gui/GuiLayout.h"
#include "game/ladder/LadderController.h"
#include "support/EngineFixture.h"

namespace rooftops {
namespace {

// A part's turn inside the upright ladder: a quarter turn about the ladder's vertical axis.
const glm::quat kPartInLadder = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

class LaterLaddersTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Eng().LoadSceneNow("Game"));
        ladder = SceneRef().FindComponent<LadderController>(true);
        ASSERT_NE(ladder, nullptr);
    }

    // Lets a bot play `stages` stages, checking each frame every part standing in the ladder.
    void Play(int stages, float miss, std::uint64_t seed) {
        AutoplayOptions options;
        options.stages = stages;
        options.missProbability = miss;
        options.seed = seed;
        std::ostringstream out;
        Autoplay bot(Eng(), options, out);
        Eng().SetFrameStartHook([&bot](std::int64_t frame) { bot.OnFrameStart(frame); });
        // Each stage takes well under five minutes of game time.
        for (int frame = 0; frame < 60 * 60 * 5 * stages && !bot.Finished(); ++frame) {
            RunFrames(1);
            CheckParts();
        }
        Eng().SetFrameStartHook(nullptr);
        ASSERT_TRUE(bot.Finished()) << "the bot did not finish " << stages << " stages\n"
                                    << out.str();
        crossings += bot.Crossings();
    }

    void CheckParts() {
        const int parts = ladder->CurrentParts();
        if (parts == 0) {
            if (grown)
                ++laddersDone;
            grown = false;
            return;
        }
        grown = true;
        if (reportedLadder == laddersDone + 1)
            return;  // one report per ladder
        const glm::quat layer = ladder->transform().Rotation();
        for (int i = 0; i < parts; ++i) {
            const auto& part = ladder->LadderParts()[static_cast<std::size_t>(i)];
            const glm::quat inLadder = glm::inverse(layer) * part->transform().Rotation();
            if (std::fabs(glm::dot(inLadder, kPartInLadder)) < 1.0f - 1e-4f) {
                reportedLadder = laddersDone + 1;
                const glm::vec3 euler = part->transform().EulerAngles();
                ADD_FAILURE() << "ladder " << laddersDone + 1 << ", part " << i + 1
                              << " is turned (" << euler.x << ", " << euler.y << ", " << euler.z
                              << ") in the world";
                return;
            }
        }
    }

    LadderController* ladder = nullptr;
    int laddersDone = 0;
    int crossings = 0;
    int reportedLadder = 0;
    bool grown = false;
};

TEST_F(LaterLaddersTest, EveryLadderOfARunHasItsPartsTurnedAsTheFirst) {
    // Two cleared stages: several crossings each, and a new row after the clear.
    Play(2, 0.0f, 7);
    const int afterClears = laddersDone;
    EXPECT_GE(afterClears, 6);
    // Two lost stages: a new row after each game over.
    Play(2, 1.0f, 3);
    EXPECT_GE(laddersDone, afterClears + 2);
    EXPECT_GE(crossings, laddersDone);
}

}  // namespace
}  // namespace rooftops
