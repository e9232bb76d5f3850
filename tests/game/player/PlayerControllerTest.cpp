// The player controller in the real game scene, driven through the real input path: holds and
// releases on the screen, the ladder, the walk, coins, rescue, fall and finish.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/OptionsUtils.h"
#include "engine/anim/Animator.h"
#include "engine/gui/GuiLayout.h"
#include "engine/gui/RichLabel.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/VirtualCamera.h"
#include "game/ladder/LadderController.h"
#include "game/people/PeopleController.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"
#include "support/CountingHaptics.h"
#include "support/GameSceneFixture.h"
#include "ui/UIController.h"

namespace rooftops {
namespace {

const glm::vec3 kCameraOriginal{2.02f, 6.91f, -7.71f};
const glm::vec3 kCameraWithPeople{2.195f, 6.425f, -8.515f};
const glm::vec3 kCameraStepPerPart{0.27f, 0.63f, -0.74f};

class PlayerControllerTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        LoadGame();
    }

    // Back to the home screen (a fresh stage and character), whatever the play was doing.
    void GoHome() {
        ASSERT_TRUE(Command("ControlGoToHomeAfterGameOver"));
        RunFrames(1);
    }

    // The ladder limit of the first crossing changed, and the character drawn again for it.
    void RedrawWithLimit(int limit) {
        stage->buildModels[1].maxLadderParts = limit;
        player->DrawPlayer();
        RunFrames(1);
    }

    // Lands on the next building and waits until the character stands on its wait point.
    void CrossAndLand() {
        const int building = stage->currentBuild;
        HoldForParts(PartsToLandOnNext());
        RunUntil([&] { return stage->currentBuild != building; }, 30.0f,
                 "the character to reach building " + std::to_string(building + 1));
        RunFrames(1);
    }

    engine::GameObject* Tutorial() { return SceneRef().Find("UI/UIPlayLayer/Root/TutorialText"); }
    testsupport::CountingHaptics* Haptics() {
        return dynamic_cast<testsupport::CountingHaptics*>(Eng().services().Get<engine::Haptics>());
    }

    engine::Animator* PlayerAnimator() {
        return player->PlayerObject() ? player->PlayerObject()->GetComponent<engine::Animator>()
                                      : nullptr;
    }

    int HiddenPipes() {
        engine::GameObject* pile = stage->GetCurrentBuildModel().pipePileObject.Get();
        int hidden = 0;
        for (int i = 1; i <= kPipesInPile; ++i) {
            engine::GameObject* pipe = pile->Find("Pipe" + std::to_string(i));
            if (pipe != nullptr && !pipe->ActiveSelf())
                ++hidden;
        }
        return hidden;
    }

    engine::VirtualCamera* VirtualCam() {
        return SceneRef().FindComponent<engine::VirtualCamera>(true);
    }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PlayerControllerTest, DrawnPlayerStandsOnFirstRoofStoppedWithAnEmptyLadder) {
    ASSERT_NE(player->PlayerObject(), nullptr);
    ExpectNear(player->PlayerObject()->transform().Position(),
               stage->buildModels[0].playerWaitPoint->transform().Position());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ladder->CurrentParts(), 0);
    EXPECT_EQ(player->MaxParts(), stage->buildModels[1].maxLadderParts);
    ASSERT_NE(VirtualCam(), nullptr);
    EXPECT_EQ(VirtualCam()->Follow().Get(), player->PlayerObject());
    ExpectNear(VirtualCam()->FollowOffset(), kCameraOriginal);
    // Stopped: a hold on the home screen grows nothing.
    HoldForParts(2);
    EXPECT_EQ(ladder->CurrentParts(), 0);
}

TEST_F(PlayerControllerTest, HoldGrowsOnePartPerFifthOfASecond) {
    StartPlay();
    Hold(186);  // 3.1 s
    EXPECT_EQ(ladder->CurrentParts(), 15);
}

TEST_F(PlayerControllerTest, ReleaseBeforeFirstPartDoesNothingAndNextHoldStartsAfresh) {
    StartPlay();
    Hold(kFramesPerPart - 1);
    EXPECT_EQ(ladder->CurrentParts(), 0);
    EXPECT_FALSE(player->IsKicking());
    // The part timer starts again at 0: another short hold still adds nothing.
    Hold(kFramesPerPart - 1);
    EXPECT_EQ(ladder->CurrentParts(), 0);
    Hold(kFramesPerPart);
    EXPECT_EQ(ladder->CurrentParts(), 1);
    EXPECT_TRUE(player->IsKicking());
}

TEST_F(PlayerControllerTest, HoldingPastTheLimitStopsThereWithEveryPipeHiddenThenKicks) {
    RedrawWithLimit(5);
    StartPlay();
    Down(ScreenCentre());
    RunFrames(8 * kFramesPerPart);
    EXPECT_EQ(ladder->CurrentParts(), 5);
    EXPECT_EQ(HiddenPipes(), 21);
    Up();
    EXPECT_TRUE(player->IsKicking());
}

TEST_F(PlayerControllerTest, PipePileEmptiesInProportionToTheLimit) {
    RedrawWithLimit(30);
    StartPlay();
    // k = trunc(1 + 20 * parts / 30) pipes hidden, lowest numbers first.
    const int expected[] = {1, 2, 3, 3, 4, 5};
    Down(ScreenCentre());
    for (int parts = 1; parts <= 6; ++parts) {
        RunFrames(parts == 1 ? kFramesPerPart - 1 : kFramesPerPart);
        ASSERT_EQ(ladder->CurrentParts(), parts);
        EXPECT_EQ(HiddenPipes(), expected[parts - 1]) << "after part " << parts;
    }
    engine::GameObject* pile = stage->GetCurrentBuildModel().pipePileObject.Get();
    EXPECT_FALSE(pile->Find("Pipe5")->ActiveSelf());
    EXPECT_TRUE(pile->Find("Pipe6")->ActiveSelf());
    Up();
}

TEST_F(PlayerControllerTest, CameraBacksAwayFromTheEleventhPartAndComesBackDuringTheKick) {
    RedrawWithLimit(30);
    StartPlay();
    Down(ScreenCentre());
    RunFrames(10 * kFramesPerPart - 1);
    ASSERT_EQ(ladder->CurrentParts(), 10);
    ExpectNear(player->CameraFollowPosition(), kCameraOriginal);
    RunFrames(3 * kFramesPerPart);
    ASSERT_EQ(ladder->CurrentParts(), 13);
    const glm::vec3 backedAway = kCameraOriginal + glm::vec3(0.81f, 1.89f, -2.22f);
    ExpectNear(player->CameraFollowPosition(), backedAway);
    RunFrames(2);
    Up();
    // Half-way through the kick, half-way back; at the walk, exactly the original offset.
    RunFrames(29);
    ExpectNear(VirtualCam()->FollowOffset(), 0.5f * (backedAway + kCameraOriginal), 0.05f);
    RunFrames(32);  // the kick ends once 1.0 s of frame steps has added up
    EXPECT_TRUE(player->IsWalking());
    ExpectNear(VirtualCam()->FollowOffset(), kCameraOriginal);
}

TEST_F(PlayerControllerTest, PressOnTheGuiOrDuringTheKickNeverGrowsTheLadder) {
    StartPlay();
    engine::GameObject* pause = SceneRef().Find("UI/UIPlayLayer/Root/PauseButton");
    ASSERT_NE(pause, nullptr);
    auto onButton = engine::gui::ScreenCenterOf(*pause);
    ASSERT_TRUE(onButton.has_value());
    Down(*onButton);
    RunFrames(3 * kFramesPerPart);
    EXPECT_EQ(ladder->CurrentParts(), 0);
    EXPECT_FALSE(player->IsHolding());
    // A release without an accepted press kicks nothing.
    FrameWith([](engine::Input& input) { input.TouchMove(0, {1.0f, 1.0f}); });
    Up();
    EXPECT_FALSE(player->IsKicking());
    ASSERT_TRUE(Command("ControlGameResume"));
    RunFrames(1);

    HoldForParts(3);
    ASSERT_EQ(ladder->CurrentParts(), 3);
    // Touches while the character kicks and walks change nothing.
    Hold(3 * kFramesPerPart);
    EXPECT_EQ(ladder->CurrentParts(), 3);
    Hold(3 * kFramesPerPart);
    EXPECT_EQ(ladder->CurrentParts(), 3);
}

TEST_F(PlayerControllerTest, KickGivesOneHapticPulseHalfASecondInOnlyWithVibrationOn) {
    auto* haptics =
        dynamic_cast<testsupport::CountingHaptics*>(Eng().services().Get<engine::Haptics>());
    ASSERT_NE(haptics, nullptr);
    struct Case {
        bool vibration;
        int pulses;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.vibration);
        tavi::OptionsUtils::Instance().SetVibrationStatus(c.vibration);
        GoHome();
        StartPlay();
        const int before = haptics->Pulses();
        HoldForParts(1);
        RunFrames(28);  // 29 frames after the release: just short of 0.5 s
        EXPECT_EQ(haptics->Pulses(), before);
        RunFrames(2);
        EXPECT_EQ(haptics->Pulses(), before + c.pulses);
        RunFrames(60);
        EXPECT_EQ(haptics->Pulses(), before + c.pulses);
    }
    tavi::OptionsUtils::Instance().SetVibrationStatus(true);
}

// The coin is taken when the ladder's end lies within 1.5 of the chest along z, both bounds
// included. A one-part ladder ends exactly where the ladder stands, whatever its angle.
TEST_F(PlayerControllerTest, CoinIsTakenWithinSpanOfTheChestElseItFades) {
    struct Case {
        float ladderZ;
        bool taken;
    };
    const Case cases[] = {{38.5f, true}, {41.5f, true}, {38.49f, false}, {41.51f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ladderZ);
        GoHome();
        engine::GameObject* chest = stage->buildModels[1].buildChestObject.Get();
        if (chest == nullptr)
            GTEST_SKIP() << "the drawn building has no chest";
        chest->SetActive(true);
        glm::vec3 at = chest->transform().Position();
        chest->transform().SetPosition({at.x, at.y, 40.0f});
        glm::vec3 ladderAt = ladder->transform().Position();
        ladder->transform().SetPosition({ladderAt.x, ladderAt.y, c.ladderZ});
        StartPlay();
        HoldForParts(1);
        RunFrames(61);
        EXPECT_EQ(chest->Find("CoinGetAnimation")->ActiveSelf(), c.taken);
        // Reported before the fall that follows: the play counter shows it.
        auto* counter = SceneRef()
                            .Find("UI/UIPlayLayer/Root/CoinText/Text")
                            ->GetComponent<engine::gui::RichLabel>();
        EXPECT_EQ(counter->PlainText(), c.taken ? "1" : "0");
        EXPECT_FALSE(chest->Find("Effect")->ActiveSelf());
    }
}

// No chest on the next roof, or one switched off as on the finish building: the coin check
// neither takes nor hides anything, even with the ladder's end right on the chest.
TEST_F(PlayerControllerTest, NextBuildingWithoutAShownChestNeitherTakesNorHides) {
    for (const bool recordHasChest : {false, true}) {
        SCOPED_TRACE(recordHasChest);
        GoHome();
        engine::GameObject* chest = stage->buildModels[1].buildChestObject.Get();
        if (chest == nullptr)
            GTEST_SKIP() << "the drawn building has no chest";
        if (recordHasChest) {
            chest->SetActive(false);
        } else {
            stage->buildModels[1].buildChestObject.Reset();
        }
        const glm::vec3 at = chest->transform().Position();
        chest->transform().SetPosition({at.x, at.y, ladder->transform().Position().z});
        StartPlay();
        HoldForParts(1);
        RunFrames(70);
        EXPECT_TRUE(chest->Find("Effect")->ActiveSelf());
        EXPECT_FALSE(chest->Find("CoinGetAnimation")->ActiveSelf());
        auto* counter = SceneRef()
                            .Find("UI/UIPlayLayer/Root/CoinText/Text")
                            ->GetComponent<engine::gui::RichLabel>();
        EXPECT_EQ(counter->PlainText(), "0");
    }
}

TEST_F(PlayerControllerTest, LandingRescuesPeopleInOrderAndTakesTheNextLimit) {
    StartPlay();
    const std::size_t waiting = stage->buildModels[1].people.size();
    ASSERT_GT(waiting, 0u);
    CrossAndLand();
    ASSERT_EQ(stage->currentBuild, 1);
    EXPECT_EQ(player->FollowerCount(), waiting);
    EXPECT_EQ(player->PeopleSaved(), static_cast<std::int32_t>(waiting));
    EXPECT_EQ(ladder->CurrentParts(), 0);
    EXPECT_EQ(player->MaxParts(), stage->buildModels[2].maxLadderParts);
    EXPECT_FALSE(player->IsWalking());
    EXPECT_TRUE(player->IsPlaying());
    ExpectNear(player->CameraFollowPosition(), {2.195f, 6.425f, -8.515f});
    // The rescued people now live under the people layer.
    for (const auto& person : stage->buildModels[1].people) {
        ASSERT_TRUE(person);
        EXPECT_EQ(person->transform().Parent()->gameObject().Name(), "PeopleLayer");
    }
}

TEST_F(PlayerControllerTest, StageClearSwitchesToFinalCameraAndSendsFollowersToTheirPlaces) {
    StartPlay();
    const int last = static_cast<int>(stage->buildModels.size()) - 1;
    while (stage->currentBuild < last - 1)
        CrossAndLand();
    const std::size_t followers = player->FollowerCount();
    const BuildModel& finish = stage->buildModels[static_cast<std::size_t>(last)];
    HoldForParts(PartsToLandOnNext());
    // Wait for the ladder-in-position moment: the walk's first leg is over.
    engine::VirtualCamera* cam = VirtualCam();
    RunUntil([&] { return !cam->Enabled(); }, 30.0f,
             "the finish camera to take over at the end of the ladder");
    EXPECT_TRUE(finish.finalCamera->ActiveSelf());
    EXPECT_TRUE(finish.finishEffect->ActiveSelf());
    EXPECT_EQ(player->FollowerCount(), followers);  // nobody new follows
    engine::Camera* current = engine::Camera::Current(SceneRef());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(&current->gameObject(), finish.finalCamera.Get());

    ASSERT_TRUE(RunUntil([&] { return stage->currentBuild == last; }, 30.0f,
                         "the character to reach the finish building"));
    ASSERT_NE(PlayerAnimator(), nullptr);
    EXPECT_TRUE(PlayerAnimator()->GetBool("isVictory"));
    EXPECT_FALSE(player->IsPlaying());
    RunFrames(60 * 10);
    engine::GameObject* peopleLayer = SceneRef().Find("Player/PeopleLayer");
    ASSERT_NE(peopleLayer, nullptr);
    for (int i = 0; i < peopleLayer->ChildCount(); ++i) {
        engine::GameObject* place = finish.peopleWin->Find("People" + std::to_string(i + 1));
        ASSERT_NE(place, nullptr);
        ExpectNear(peopleLayer->GetChild(i)->transform().Position(), place->transform().Position(),
                   0.05f);
    }
}

TEST_F(PlayerControllerTest, FallReleasesCameraPlaysDeadEffectAndEndsThePlay) {
    StartPlay();
    HoldForParts(1);  // far too short
    engine::VirtualCamera* cam = VirtualCam();
    RunUntil([&] { return !cam->Follow(); }, 10.0f, "the camera to let the falling character go");
    EXPECT_FALSE(cam->LookAt());
    EXPECT_FALSE(player->IsPlaying());
    ASSERT_NE(PlayerAnimator(), nullptr);
    EXPECT_TRUE(PlayerAnimator()->GetBool("isDead"));
    EXPECT_TRUE(stage->buildModels[1].deadCollider->ActiveSelf());
    auto* effect = SceneRef().Find("Player/DeadEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->GetComponent<engine::ParticleEffect>()->IsAlive());
}

// A fall ends on the street, short of the next roof or beyond it, not on a shelf in the air.
TEST_F(PlayerControllerTest, AFallenBodyComesToRestOnTheStreet) {
    for (const char* building : {"Build1", "Build2", "Build3"}) {
        for (const bool beyond : {false, true}) {
            const std::string where =
                std::string(building) + (beyond ? ", beyond the roof" : ", short of it");
            // A fresh row whose first crossing goes onto this kind of building.
            for (int row = 0;
                 row < 100 && stage->GetNextBuildModel().buildObject->Name() != building; ++row)
                GoHome();
            ASSERT_EQ(stage->GetNextBuildModel().buildObject->Name(), building);
            RedrawWithLimit(60);
            StartPlay();
            // The ladder's end over the middle of the gap, or 1.5 past the next roof's far
            // edge: over the street either way.
            const float ladderZ =
                stage->GetCurrentBuildModel().ladderPointObject->transform().Position().z;
            const BuildModel& next = stage->GetNextBuildModel();
            const float endZ = beyond
                                   ? next.endPoint->transform().Position().z + 1.5f
                                   : 0.5f * (ladderZ + next.startPoint->transform().Position().z);
            HoldForParts(static_cast<int>((endZ - ladderZ) / LadderController::PartPitch) + 1);
            ASSERT_TRUE(RunUntil([&] { return !player->IsPlaying(); }, 10.0f,
                                 std::string("the character to fall, ") + where));
            RunFrames(60 * 5);  // the body comes to rest
            // However it lies (on its back, or on its head against a wall), the body's origin
            // is within its 1.8 of height above the street.
            const glm::vec3 body = player->PlayerObject()->transform().Position();
            EXPECT_LT(body.y, 1.9f) << where;
            EXPECT_GT(body.y, -0.3f) << where;
            GoHome();
        }
    }
}

TEST_F(PlayerControllerTest, PauseDuringTheWalkHoldsTheCharacterAndResumeContinues) {
    StartPlay();
    HoldForParts(PartsToLandOnNext());
    RunFrames(70);
    ASSERT_TRUE(player->IsWalking());
    ASSERT_TRUE(Command("ControlGamePause"));
    RunFrames(1);
    const glm::vec3 held = player->PlayerObject()->transform().Position();
    RunFrames(60);
    ExpectNear(player->PlayerObject()->transform().Position(), held);
    ASSERT_TRUE(Command("ControlGameResume"));
    RunFrames(10);
    EXPECT_GT(player->PlayerObject()->transform().Position().z, held.z);
}

// A whole stage through the real input path. Every crossing, not only the first, shows the
// same steps: the tutorial up until the release, the kick, one haptic pulse half a second in,
// the run along the ladder; on arrival the run stops, the tutorial is back, and the people of
// the reached building join the line behind the character at the next places, where they
// settle one unit apart.
TEST_F(PlayerControllerTest, EveryCrossingOfAStageShowsTheSameSteps) {
    testsupport::CountingHaptics* haptics = Haptics();
    ASSERT_NE(haptics, nullptr);
    tavi::OptionsUtils::Instance().SetVibrationStatus(true);
    StartPlay();
    engine::GameObject* tutorial = Tutorial();
    ASSERT_NE(tutorial, nullptr);
    const int last = static_cast<int>(stage->buildModels.size()) - 1;
    std::vector<engine::ObjectHandle> line;  // the rescued people, in rescue order
    int crossings = 0;
    while (stage->currentBuild < last) {
        ++crossings;
        SCOPED_TRACE("crossing " + std::to_string(crossings));
        const int from = stage->currentBuild;
        ASSERT_NE(PlayerAnimator(), nullptr);
        EXPECT_TRUE(tutorial->ActiveSelf()) << "the tutorial is up before the hold";
        const int pulses = haptics->Pulses();
        HoldForParts(PartsToLandOnNext());
        EXPECT_FALSE(tutorial->ActiveSelf()) << "the tutorial goes at the release";
        EXPECT_EQ(PlayerAnimator()->CurrentState(), "Kick_LeftFoot");
        EXPECT_FALSE(PlayerAnimator()->GetBool("isRunning"));
        ASSERT_TRUE(RunUntil([&] { return player->IsWalking(); }, 2.0f, "the walk after the kick"));
        EXPECT_EQ(haptics->Pulses(), pulses + 1);
        EXPECT_TRUE(PlayerAnimator()->GetBool("isRunning")) << "he runs along the ladder";
        std::vector<engine::ObjectHandle> waiting;
        for (const auto& person : stage->buildModels[static_cast<std::size_t>(from + 1)].people)
            waiting.emplace_back(person.Get());
        ASSERT_TRUE(RunUntil([&] { return stage->currentBuild == from + 1; }, 30.0f,
                             "the character to reach building " + std::to_string(from + 1)));
        RunFrames(1);
        EXPECT_FALSE(PlayerAnimator()->GetBool("isRunning"));
        EXPECT_FALSE(PlayerAnimator()->GetBool("isDead"));
        EXPECT_EQ(haptics->Pulses(), pulses + 1) << "one pulse per crossing";
        if (stage->currentBuild == last)
            break;
        EXPECT_TRUE(tutorial->ActiveSelf()) << "the tutorial is back for the next ladder";
        EXPECT_TRUE(player->IsPlaying());
        line.insert(line.end(), waiting.begin(), waiting.end());
        ASSERT_EQ(player->FollowerCount(), line.size());

        RunFrames(60 * 5);  // time to close up behind the character
        const glm::vec3 at = player->PlayerObject()->transform().Position();
        for (std::size_t i = 0; i < line.size(); ++i) {
            SCOPED_TRACE("follower " + std::to_string(i + 1));
            ASSERT_TRUE(line[i]);
            auto* follower = line[i]->GetComponent<PeopleController>();
            ASSERT_NE(follower, nullptr);
            EXPECT_EQ(follower->OrderFromPlayer(), static_cast<std::int32_t>(i + 1));
            const glm::vec3 place = line[i]->transform().Position();
            EXPECT_NEAR(place.z, at.z - static_cast<float>(i + 1), 0.05f);
            // Sideways a follower closes in at the pace of its approach and stops with it.
            EXPECT_LT(std::fabs(place.x - at.x), 1.0f);
        }
    }
    EXPECT_GE(crossings, 3);
    EXPECT_TRUE(PlayerAnimator()->GetBool("isVictory"));
}

// The camera on the first two crossings, frame by frame: while the ladder grows the follow
// offset moves 0.15 of the way to its target each frame; the target starts at the first
// offset (then, after a building is reached, at the offset with people) and moves one step
// for every part past the tenth; over the kick the offset comes back to the first offset,
// and after the arrival it eases towards the offset with people.
TEST_F(PlayerControllerTest, CameraEasesTowardsItsTargetOnEveryCrossing) {
    StartPlay();
    engine::VirtualCamera* cam = VirtualCam();
    ASSERT_NE(cam, nullptr);
    for (int crossing = 1; crossing <= 2; ++crossing) {
        SCOPED_TRACE("crossing " + std::to_string(crossing));
        const glm::vec3 base = crossing == 1 ? kCameraOriginal : kCameraWithPeople;
        const int parts = PartsToLandOnNext();
        const int building = stage->currentBuild;
        Down(ScreenCentre());
        for (int frame = 0; ladder->CurrentParts() < parts && frame < parts * kFramesPerPart;
             ++frame) {
            const glm::vec3 before = cam->FollowOffset();
            RunFrames(1);
            const glm::vec3 target = player->CameraFollowPosition();
            const int past = std::max(0, ladder->CurrentParts() - 10);
            ExpectNear(target, base + static_cast<float>(past) * kCameraStepPerPart, 1e-3f);
            ExpectNear(cam->FollowOffset(), before + (target - before) * 0.15f, 1e-3f);
        }
        ASSERT_EQ(ladder->CurrentParts(), parts);
        Up();
        const glm::vec3 pushed = player->CameraFollowPosition();
        RunFrames(30);  // half-way through the kick, half-way back when the ladder is long
        if (parts > 10)
            ExpectNear(cam->FollowOffset(), 0.5f * (pushed + kCameraOriginal), 0.05f);
        ASSERT_TRUE(RunUntil([&] { return player->IsWalking(); }, 2.0f, "the walk"));
        ExpectNear(cam->FollowOffset(), kCameraOriginal);
        ASSERT_TRUE(RunUntil([&] { return stage->currentBuild != building; }, 30.0f,
                             "the character to reach the next building"));
        const glm::vec3 arrived = cam->FollowOffset();
        RunFrames(1);
        ExpectNear(cam->FollowOffset(), arrived + (kCameraWithPeople - arrived) * 0.15f, 1e-3f);
        RunFrames(60);
        ExpectNear(cam->FollowOffset(), kCameraWithPeople, 1e-3f);
    }
}

// A new row after a lost and after a cleared stage starts clean: the last stage's followers
// are gone, the virtual camera is on again and follows the new character from its first
// offset, and the new row's first rescue numbers the line from 1 again.
TEST_F(PlayerControllerTest, ANewRowAfterAGameOverAndAfterAClearStartsClean) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "after a clear" : "after a game over");
        GoHome();
        StartPlay();
        CrossAndLand();
        ASSERT_GT(player->FollowerCount(), 0u);
        if (cleared) {
            const int last = static_cast<int>(stage->buildModels.size()) - 1;
            while (stage->currentBuild < last)
                CrossAndLand();
            ASSERT_TRUE(RunUntil([&] { return ui->GetCurrentScreen() == UIScreens::GAME_CLEAR; },
                                 5.0f, "the stage-clear screen"));
            ASSERT_TRUE(Command("ControlGoToHomeAfterStageClear"));
        } else {
            std::vector<engine::ObjectHandle> line;
            for (const auto& person : stage->buildModels[1].people)
                line.emplace_back(person.Get());
            HoldForParts(1);  // far too short
            ASSERT_TRUE(RunUntil([&] { return ui->GetCurrentScreen() == UIScreens::GAME_OVER; },
                                 10.0f, "the game-over screen"));
            // Every follower runs to where he fell and jumps after him: physics takes over.
            auto jumped = [&] {
                return std::all_of(line.begin(), line.end(), [](const engine::ObjectHandle& p) {
                    auto* body = p ? p->GetComponent<engine::Rigidbody>() : nullptr;
                    return body != nullptr && !body->IsKinematic();
                });
            };
            EXPECT_TRUE(RunUntil(jumped, 10.0f, "every follower to jump after the character"));
            ASSERT_TRUE(Command("ControlGoToHomeAfterGameOver"));
        }
        RunFrames(1);
        engine::GameObject* peopleLayer = SceneRef().Find("Player/PeopleLayer");
        ASSERT_NE(peopleLayer, nullptr);
        EXPECT_EQ(peopleLayer->ChildCount(), 0) << "the last stage's followers are gone";
        EXPECT_EQ(player->FollowerCount(), 0u);
        engine::VirtualCamera* cam = VirtualCam();
        EXPECT_TRUE(cam->Enabled());
        EXPECT_EQ(cam->Follow().Get(), player->PlayerObject());
        EXPECT_EQ(cam->LookAt().Get(), player->PlayerObject());
        ExpectNear(cam->FollowOffset(), kCameraOriginal);
        // The picture comes from the camera that the virtual camera drives again.
        engine::Camera* current = engine::Camera::Current(SceneRef());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current, cam->OutputCamera());

        StartPlay();
        const std::size_t waiting = stage->buildModels[1].people.size();
        CrossAndLand();
        ASSERT_EQ(stage->currentBuild, 1);
        EXPECT_EQ(player->FollowerCount(), waiting);
        EXPECT_EQ(player->PeopleSaved(), static_cast<std::int32_t>(waiting));
    }
}

}  // namespace
}  // namespace rooftops
