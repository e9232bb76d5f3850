// What the player sees through the game's own camera while he holds: at every length of the
// ladder up to the limit of the crossing, its top and the next roof's near and far edges are
// on the screen and clear of the play screen's top bar, in a portrait window of 540 x 960 and
// in a landscape one; the people waiting on the next roof are never under the coin counter or
// the pause button; and the first followers queued behind the character stay in view. Every
// kind of building is crossed onto, first crossings (the camera's starting offset) and later
// ones (its offset after a building is reached).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/gui/GuiLayout.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "game/ladder/LadderController.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"
#include "support/GameSceneFixture.h"

namespace rooftops {
namespace {

// Kept off the screen's very edge, as a share of its width or height.
constexpr float kBorder = 0.03f;
const glm::vec2 kScreens[] = {{540.0f, 960.0f}, {960.0f, 540.0f}};
const char* const kTopBar[] = {"UI/UIPlayLayer/Root/CoinText", "UI/UIPlayLayer/Root/PauseButton"};
constexpr float kPersonHeight = 1.8f;
// Followers queue one unit apart behind the character, the first ones the camera must show.
constexpr int kFollowersShown = 4;

class CameraFramingTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::Random::Global().Seed(2024);
        LoadGame("en");
    }

    // Lands on the next building and waits until the character stands on its wait point.
    void CrossAndLand() {
        const int building = stage->currentBuild;
        HoldForParts(PartsToLandOnNext());
        RunUntil([&] { return stage->currentBuild != building; }, 30.0f,
                 "the character to reach the next building");
        ASSERT_NE(stage->currentBuild, building) << "the crossing did not land";
    }

    // Where a world point shows on a screen of `size` pixels (origin bottom left).
    std::optional<glm::vec2> OnScreen(glm::vec3 world, glm::vec2 size) {
        const engine::CameraView view =
            engine::ViewOf(engine::Camera::Current(SceneRef()), size.x / size.y);
        const std::optional<glm::vec2> screen = view.ToScreen(world);
        if (!screen)
            return std::nullopt;
        return (*screen + 1.0f) * 0.5f * size;
    }
    // The rectangles of the top bar's buttons on a screen of `size`.
    std::vector<engine::gui::GuiRect> TopBar(glm::vec2 size) {
        const engine::gui::GuiLayout layout = engine::gui::LayoutGui(SceneRef(), size);
        std::vector<engine::gui::GuiRect> rects;
        for (const char* path : kTopBar) {
            const engine::gui::GuiNode* node = layout.Find(*SceneRef().Find(path));
            if (node != nullptr)
                rects.push_back(layout.ScreenRect(*node));
        }
        return rects;
    }

    // The ladder's top and the next roof's edges are within the screen's border and below
    // the top bar; the waiting people are clear of the bar's buttons.
    void ExpectFramed(const std::string& crossing) {
        const BuildModel& from = stage->GetCurrentBuildModel();
        const BuildModel& to = stage->GetNextBuildModel();
        const int parts = ladder->CurrentParts();
        const glm::vec3 ladderTop =
            from.ladderPointObject->transform().Position() +
            glm::vec3(0.0f, LadderController::PartPitch * (static_cast<float>(parts) - 0.5f), 0.0f);
        std::vector<std::pair<const char*, glm::vec3>> points = {
            {"near edge", to.startPoint->transform().Position()},
            {"far edge", to.endPoint->transform().Position()}};
        if (parts > 0)
            points.emplace_back("ladder top", ladderTop);
        for (const glm::vec2 size : kScreens) {
            float barBottom = size.y;
            const std::vector<engine::gui::GuiRect> bar = TopBar(size);
            for (const engine::gui::GuiRect& rect : bar)
                barBottom = std::min(barBottom, rect.min.y);
            const std::string where = crossing + " at " + std::to_string(parts) + " parts, " +
                                      std::to_string(int(size.x)) + " x " +
                                      std::to_string(int(size.y));
            for (const auto& [name, world] : points) {
                const std::optional<glm::vec2> at = OnScreen(world, size);
                ASSERT_TRUE(at.has_value()) << name << " behind the camera, " << where;
                EXPECT_TRUE(at->x >= kBorder * size.x && at->x <= (1.0f - kBorder) * size.x &&
                            at->y >= kBorder * size.y && at->y <= barBottom)
                    << name << " off the screen at (" << at->x << ", " << at->y << "), " << where;
            }
            for (const engine::ObjectHandle& person : to.people) {
                if (!person)
                    continue;
                const glm::vec3 feet = person->transform().Position();
                for (const glm::vec3 spot : {feet, feet + glm::vec3(0.0f, kPersonHeight, 0.0f)}) {
                    const std::optional<glm::vec2> at = OnScreen(spot, size);
                    ASSERT_TRUE(at.has_value()) << "waiting person behind the camera, " << where;
                    for (const engine::gui::GuiRect& rect : bar)
                        EXPECT_FALSE(rect.Contains(*at))
                            << "a waiting person under the top bar at (" << at->x << ", " << at->y
                            << "), " << where;
                }
            }
            if (HasFailure())
                return;
        }
    }

    // The first followers in the queue behind the character show their heads at least.
    void ExpectFollowersShown(const std::string& crossing) {
        engine::GameObject* queue = SceneRef().Find("Player/PeopleLayer");
        ASSERT_NE(queue, nullptr);
        const int shown = std::min(queue->transform().ChildCount(), kFollowersShown);
        for (int i = 0; i < shown; ++i) {
            const glm::vec3 head =
                queue->transform().GetChild(i)->Position() + glm::vec3(0.0f, kPersonHeight, 0.0f);
            for (const glm::vec2 size : kScreens) {
                const std::optional<glm::vec2> at = OnScreen(head, size);
                ASSERT_TRUE(at.has_value());
                EXPECT_GE(at->y, kBorder * size.y) << "follower " << i + 1 << " below the screen, "
                                                   << crossing << ", " << size.x << " x " << size.y;
            }
        }
    }

    // Holds up to the crossing's limit, checking every frame of the hold (the camera eases
    // behind its target), then goes home for a fresh row.
    void HoldToTheLimitChecking(const std::string& crossing) {
        RunFrames(120);  // the camera and the followers settle: the usual view
        ExpectFramed(crossing + ", resting");
        ExpectFollowersShown(crossing + ", resting");
        Down(ScreenCentre());
        const int limit = player->MaxParts();
        for (int frame = 0; frame < limit * kFramesPerPart + 30 && !HasFailure(); ++frame) {
            RunFrames(1);
            ExpectFramed(crossing);
        }
        EXPECT_EQ(ladder->CurrentParts(), limit);
        Up();
        ASSERT_TRUE(Command("ControlGoToHomeAfterGameOver"));
        RunFrames(2);
    }
};

TEST_F(CameraFramingTest, LadderTopAndNextRoofOnScreenAndWaitingPeopleClearOfTheTopBar) {
    // (template of the building crossed onto, first crossing of the row or a later one)
    std::set<std::pair<std::string, bool>> seen;
    const std::set<std::pair<std::string, bool>> wanted = {
        {"Build1", true},  {"Build2", true},  {"Build3", true},      {"Build1", false},
        {"Build2", false}, {"Build3", false}, {"BuildFinish", false}};
    for (int row = 0; row < 40 && seen != wanted && !HasFailure(); ++row) {
        StartPlay();
        // Land on a few buildings first (up to the one before the finish), then hold.
        const int crossingsBefore = row % 5;
        for (int i = 0; i < crossingsBefore &&
                        stage->currentBuild + 2 < static_cast<int>(stage->buildModels.size());
             ++i)
            CrossAndLand();
        const bool first = stage->currentBuild == 0;
        const std::string target = stage->GetNextBuildModel().buildObject->Name();
        seen.insert({target, first});
        HoldToTheLimitChecking(target + (first ? ", first crossing" : ", later crossing"));
    }
    EXPECT_EQ(seen, wanted) << "every kind of crossing was held to its limit";
}

}  // namespace
}  // namespace rooftops
