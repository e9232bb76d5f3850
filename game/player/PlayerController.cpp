/*
 * Runs the crossing from one building to the next as a cycle of hold, kick, walk and arrival.
 * Holding the pointer adds ladder parts, releasing it launches the ladder, and ProcessWalk waits
 * out the launch, judges the coin and hands the character to its walk helper. OnLadderInPosition,
 * OnBuildComplete and OnDead handle what follows. The flags choose the step Update runs, and
 * ResetFlags readies them for the next ladder. Initialize must come before DrawPlayer, and Update
 * does nothing until flagPlaying is raised.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <string>

#include "core/OptionsUtils.h"
#include "core/Utils.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/VirtualCamera.h"
#include "game/GameConstants.h"
#include "game/flow/GameController.h"
#include "game/ladder/LadderController.h"
#include "game/people/PeopleController.h"
#include "game/pickups/CoinGetHelper.h"
#include "game/pickups/CoinHidderHelper.h"
#include "game/stage/BuildModel.h"
#include "game/stage/StageController.h"
#include "game/walk/PlayerWalkHelper.h"
#include "ui/UIController.h"

namespace rooftops {

namespace {

constexpr const char* kPlayerTemplate = "Prefabs/Player/Player1";
// Up to 10 parts leave the camera alone; from the 11th on, each new part moves its target by one
// step.
constexpr int kPartsBeforeCameraBacksAway = 10;
// At 13 parts the target has moved three steps, or (0.81, 1.89, -2.22).
constexpr glm::vec3 kCameraStepPerPart{0.27f, 0.63f, -0.74f};
// Followers whose handles fit before the list grows: a stage rescues at most as many people
// as the finish building has celebration places.
constexpr std::size_t kFollowersKept = 8;

// A building record keeps its markers as handles or plain pointers; both read the same here.
engine::GameObject* Ptr(engine::GameObject* object) {
    return object;
}
engine::GameObject* Ptr(const engine::ObjectHandle& object) {
    return object.Get();
}

}  // namespace

const char* PlayerController::CharacterTemplate() {
    return kPlayerTemplate;
}

PlayerController::PlayerController() : optionsUtils(&tavi::OptionsUtils::Instance()) {
    // Room is reserved once; a longer list would still work, but would have to grow.
    peopleList.reserve(kFollowersKept);
}

void PlayerController::ReadFields(const engine::FieldReader& fields) {
    fields.Read("playerLayer", playerLayer);
    fields.Read("ladderController", ladderController);
    fields.Read("uIController", uIController);
    fields.Read("peopleLayer", peopleLayer);
    fields.Read("lensryVirtualCamera", lensryVirtualCamera);
    fields.Read("deadEffect", deadEffect);
}

void PlayerController::Initialize(StageController* stage, GameController* game) {
    stageController = stage;
    gameController = game;
    if (ladderController) {
        ladderController->Initialize(stage);
    } else {
        engine::LogError("PlayerController: no ladder controller is set in the scene");
    }
    // Three offsets are kept: this one for a fresh stage, cameraFollowPosition as the target being
    // approached, and the one with people as the target after reaching a building.
    cameraOriginalPosition = glm::vec3(2.02f, 6.91f, -7.71f);
    cameraFollowPosition = cameraOriginalPosition;
    cameraOriginalWithPeoplePosition = glm::vec3(2.195f, 6.425f, -8.515f);
}

// Sets up a fresh character for a stage. The old flags, objects and followers are cleared first,
// so the rescue count and the follower list start empty together.
void PlayerController::DrawPlayer() {
    flagWalking = false;
    flagMouseUp = true;
    flagMouseDown = false;
    flagPrepareToWalk = false;
    flagHasKicked = false;
    flagPlaying = false;
    peopleSaved = 0;

    tavi::Utils::ObjectDeleteChilds(playerLayer ? &playerLayer->transform() : nullptr);
    tavi::Utils::ObjectDeleteChilds(peopleLayer ? &peopleLayer->transform() : nullptr);
    peopleList.clear();

    // Dropped ahead of the early returns, so a failure leaves no handle to the previous character.
    playerObject.Reset();
    playerAnimator.Reset();
    if (!stageController) {
        engine::LogError("PlayerController: DrawPlayer before Initialize");
        return;
    }
    auto& engineRef = engine::Engine::Get();
    engine::GameObject* player =
        engineRef.resources().Instantiate(kPlayerTemplate, engineRef.scene(), nullptr);
    if (player == nullptr) {
        engine::LogError(std::string("PlayerController: cannot make the character from ") +
                         kPlayerTemplate);
        return;
    }
    playerObject = player;
    if (playerLayer)
        player->transform().SetParent(&playerLayer->transform(), true);
    // Placed after parenting, so the layer's own placement does not shift the character off the
    // wait point.
    if (engine::GameObject* waitPoint =
            Ptr(stageController->GetCurrentBuildModel().playerWaitPoint)) {
        player->transform().SetPosition(waitPoint->transform().Position());
    }

    if (lensryVirtualCamera) {
        lensryVirtualCamera->SetFollow(playerObject);
        lensryVirtualCamera->SetLookAt(playerObject);
        // Set directly, so a new stage begins at this offset instead of gliding to it from the
        // last one.
        lensryVirtualCamera->SetFollowOffset(cameraOriginalPosition);
    }
    cameraFollowPosition = cameraOriginalPosition;

    if (ladderController)
        ladderController->DrawLadder();
    // The limit belongs to the building being crossed to, so it has to be read again after each
    // arrival.
    maxParts = stageController->GetNextBuildModel().maxLadderParts;

    playerAnimator = player->GetComponent<engine::Animator>();
    if (playerAnimator)
        playerAnimator->SetApplyRootMotion(true);
}

void PlayerController::StartMovement() {
    flagPlaying = true;
    if (ladderController)
        ladderController->StartMovement();
}

// Only flagPlaying changes among the flags here, so a later StartMovement goes on from the same
// step.
void PlayerController::StopMovement() {
    flagPlaying = false;
    if (ladderController)
        ladderController->StopMovement();
}

void PlayerController::Update() {
    if (!flagPlaying)
        return;
    // From the release until the flags are reset no input is read, so a second ladder cannot be
    // started during a launch or walk.
    if (flagWalking || flagPrepareToWalk) {
        ProcessWalk();
    } else {
        ProcessMovement();
        ProcessMoveCamera();
    }
}

void PlayerController::ProcessMovement() {
    const engine::Input& input = engine::Engine::Get().input();
    // A press counts only if it starts off the UI and the one before it has ended.
    if (input.PointerWentDown() && tavi::Utils::InputIsScreenTouchedWithoutUI() && flagMouseUp) {
        flagMouseUp = false;
        flagMouseDown = true;
        ProcessMouseDown();
    }
    // Tested afresh, because ProcessMouseDown may just have withdrawn the press.
    if (input.PointerHeld() && !flagMouseUp && flagMouseDown) {
        ProcessMouseMovement();
    }
    if (input.PointerWentUp()) {
        // A press that began on the UI never raised flagMouseDown, so its release launches
        // nothing.
        if (flagMouseDown)
            ProcessMouseUp();
        flagMouseUp = true;
        flagMouseDown = false;
    }
}

void PlayerController::ProcessMouseDown() {
    const engine::Input& input = engine::Engine::Get().input();
    if (input.IsPointerOverGui(tavi::Utils::InputGetFinderId())) {
        // Takes back the flags ProcessMovement has just set, as if this press had not happened.
        flagMouseUp = true;
        flagMouseDown = false;
        return;
    }
    // Each hold starts from zero, so time left from the previous one cannot bring the first part
    // early.
    counterPush = 0.0f;
}

void PlayerController::ProcessMouseMovement() {
    if (!ladderController)
        return;
    // At the limit the hold goes on without effect until the pointer is released.
    if (ladderController->CurrentParts() >= maxParts)
        return;
    counterPush += engine::Engine::Get().time().DeltaTime();
    // Compared with seconds held, so despite its name the constant is the time one part takes.
    if (counterPush < GameConstants::GameLadderPartPerSecond)
        return;
    // Time beyond one part is dropped: at most one part comes per frame.
    counterPush = 0.0f;
    ladderController->AddPart();
    ReducePipePile();
    if (ladderController->CurrentParts() > kPartsBeforeCameraBacksAway) {
        cameraFollowPosition += kCameraStepPerPart;
    }
}

// Hides pipes in step with the share of the ladder already built. It needs maxParts above zero,
// since it divides by it.
void PlayerController::ReducePipePile() {
    if (!stageController || !ladderController || maxParts <= 0)
        return;
    engine::GameObject* pile = Ptr(stageController->GetCurrentBuildModel().pipePileObject);
    if (pile == nullptr)
        return;
    const float t =
        static_cast<float>(ladderController->CurrentParts()) / static_cast<float>(maxParts);
    // With 5 of 20 parts, t is 0.25 and 1 + 5 = 6 pipes are hidden. A full ladder gives 21, which
    // the minimum holds to the size of the pile.
    const int hidden = std::min(kPipesInPile, static_cast<int>(1.0f + 20.0f * t));
    // Starts from the first pipe each time because one part can hide several: with a limit of 10,
    // each adds about two.
    for (int i = 1; i <= hidden; ++i) {
        if (engine::GameObject* pipe = pile->Find("Pipe" + std::to_string(i))) {
            pipe->SetActive(false);
        }
    }
}

void PlayerController::ProcessMouseUp() {
    // A tap too short to build a part ends here, and the player can press again.
    if (!ladderController || ladderController->CurrentParts() <= 0)
        return;
    if (uIController)
        uIController->UIPlayHideTutorial();
    if (playerAnimator)
        playerAnimator->Play("Kick_LeftFoot");
    // Sends Update to ProcessWalk from the next frame; walkCounter then times both the kick and
    // the launch from zero.
    flagPrepareToWalk = true;
    ladderController->LaunchLadder();
    walkCounter = 0.0f;
}

void PlayerController::ProcessWalk() {
    walkCounter += engine::Engine::Get().time().DeltaTime();
    // After the hand-over the walk helper has the character, and nothing below applies.
    if (!flagPrepareToWalk)
        return;

    if (walkCounter >= GameConstants::PlayerKickVibrationTime && !flagHasKicked) {
        // Raised before the vibration checks, so each launch tries just once, whether or not
        // vibration is on or available.
        flagHasKicked = true;
        if (optionsUtils != nullptr && optionsUtils->VibrationEnable()) {
            if (auto* haptics = engine::Engine::Get().services().Get<engine::Haptics>()) {
                haptics->HeavyImpact();
            }
        }
    }

    // Only a long ladder moved the camera away. The way back is linear over one second: at 0.4 s
    // it is 40 percent done.
    if (ladderController && ladderController->CurrentParts() > kPartsBeforeCameraBacksAway) {
        const float s = std::clamp(walkCounter, 0.0f, 1.0f);
        SetCameraOffset(cameraFollowPosition + (cameraOriginalPosition - cameraFollowPosition) * s);
    }

    if (walkCounter >= GameConstants::GameLadderLaunchTime) {
        // The coin is judged by where the ladder ends, before the character takes a step.
        CheckCoins();
        // Finishes the camera's return even if the launch takes less than the second used above.
        SetCameraOffset(cameraOriginalPosition);
        flagWalking = true;
        flagPrepareToWalk = false;
        walkCounter = 0.0f;
        SetAnimatorBool("isRunning", true);
        StartWalk();
    }
}

void PlayerController::StartWalk() {
    engine::GameObject* player = playerObject.Get();
    // The position of the last part is the first target given to the walk helper.
    engine::GameObject* lastPart =
        ladderController ? Ptr(ladderController->GetLastPart()) : nullptr;
    PlayerWalkHelper* walker = player ? player->GetComponent<PlayerWalkHelper>() : nullptr;
    if (walker == nullptr || lastPart == nullptr || !stageController) {
        engine::LogError("PlayerController: the character cannot start walking");
        return;
    }
    walker->Walk(lastPart->transform().Position(), stageController->GetNextBuildModel(),
                 ladderController.Get(), this);
}

void PlayerController::ProcessMoveCamera() {
    const glm::vec3 offset = CameraOffset();
    // Covers a share of the remaining distance per frame, so the camera glides after the jumps
    // that new parts make in its target.
    SetCameraOffset(offset +
                    (cameraFollowPosition - offset) * GameConstants::GameCameraMoveWithLadderTime);
}

void PlayerController::CheckCoins() {
    if (!stageController || !ladderController)
        return;
    // A chest that is switched off (the first and the finish building's) is not there for the
    // player: no coin can come out of it.
    engine::GameObject* chest = Ptr(stageController->GetNextBuildModel().buildChestObject);
    if (chest == nullptr || !chest->ActiveInHierarchy())
        return;
    engine::GameObject* lastPart = Ptr(ladderController->GetLastPart());
    if (lastPart == nullptr)
        return;
    const float e = lastPart->transform().Position().z;
    const float c = chest->transform().Position().z;
    const float span = GameConstants::CoinGetWithDistanceSpan;
    // Only z matters, and both ends count: for a chest at z 20 and a span of 0.5, a ladder ending
    // from 19.5 to 20.5 takes the coin, while any other end starts the hiding.
    if (c - span <= e && e <= c + span) {
        if (gameController)
            gameController->OnGetCoin(1);
        if (auto* pickUp = chest->GetComponent<CoinGetHelper>())
            pickUp->StartAnimation();
    } else if (auto* hide = chest->GetComponent<CoinHidderHelper>()) {
        hide->StartAnimation();
    }
}

void PlayerController::OnLadderInPosition() {
    if (!stageController)
        return;
    // The last building takes over the view with its own camera and effect; at the others the
    // waiting people join the row.
    if (stageController->IsNextLastBuild()) {
        const BuildModel& next = stageController->GetNextBuildModel();
        if (engine::GameObject* finalCamera = Ptr(next.finalCamera))
            finalCamera->SetActive(true);
        if (engine::GameObject* finishEffect = Ptr(next.finishEffect)) {
            finishEffect->SetActive(true);
            auto* effect = finishEffect->GetComponent<engine::ParticleEffect>();
            // An effect that already plays once its object is switched on is not started a second
            // time.
            if (effect != nullptr && !effect->IsAlive())
                effect->Play();
        }
        if (lensryVirtualCamera)
            lensryVirtualCamera->SetEnabled(false);
    } else {
        SaveAndActivatePeople();
    }
}

// Relies on the caller having checked stageController.
void PlayerController::SaveAndActivatePeople() {
    const BuildModel& next = stageController->GetNextBuildModel();
    for (const auto& personRef : next.people) {
        engine::GameObject* person = Ptr(personRef);
        if (person == nullptr)
            continue;
        auto* follower = person->GetComponent<PeopleController>();
        if (follower == nullptr) {
            engine::LogError("PlayerController: a waiting person has no PeopleController");
            continue;
        }
        // The count runs on across buildings: with two people already saved, the next one gets
        // place 3.
        peopleSaved += 1;
        follower->FollowPlayer(playerObject.Get(), peopleSaved, followerTurns);
        // Under this layer the person is among the children that DrawPlayer deletes.
        if (peopleLayer)
            person->transform().SetParent(&peopleLayer->transform(), true);
        // Added in order of rescue, which WinFollowPeople uses to assign the celebration places.
        peopleList.emplace_back(follower);
    }
}

// Unlike DrawPlayer, this leaves play running and keeps the followers and their count.
void PlayerController::ResetFlags() {
    flagWalking = false;
    flagPlaying = true;
    flagMouseUp = true;
    flagMouseDown = false;
    flagPrepareToWalk = false;
    flagHasKicked = false;
}

void PlayerController::OnBuildComplete() {
    ResetFlags();
    cameraFollowPosition = cameraOriginalWithPeoplePosition;
    SetAnimatorBool("isRunning", false);
    // Told before the buildings are read below, so those reads are made after it has reacted.
    // Without a game controller the stage counts as not cleared and play goes on.
    const bool stageCleared = gameController ? gameController->OnBuildComplete() : false;
    if (stageCleared) {
        WinFollowPeople();
        SetAnimatorBool("isVictory", true);
        return;
    }
    if (ladderController)
        ladderController->DrawLadder();
    if (stageController)
        maxParts = stageController->GetNextBuildModel().maxLadderParts;
    if (uIController)
        uIController->UIPlayShowTutorial();
}

void PlayerController::WinFollowPeople() {
    if (!stageController)
        return;
    engine::GameObject* places = Ptr(stageController->GetCurrentBuildModel().peopleWin);
    for (std::size_t i = 0; i < peopleList.size(); ++i) {
        PeopleController* follower = peopleList[i].Get();
        if (follower == nullptr)
            continue;
        // Numbers start at 1 and stay tied to the order of rescue: if the second follower is gone,
        // the third still goes to People3.
        const std::string placeName = "People" + std::to_string(i + 1);
        engine::GameObject* place = places ? places->Find(placeName) : nullptr;
        if (place == nullptr) {
            // The follower keeps following instead of running to a place that is not there.
            engine::LogError("PlayerController: the finish building has no celebration place " +
                             placeName);
            continue;
        }
        follower->Win(place->transform().Position());
    }
}

void PlayerController::KillFollowPeople() {
    for (const auto& follower : peopleList) {
        if (follower)
            follower->Suicide();
    }
}

void PlayerController::OnDead() {
    if (lensryVirtualCamera) {
        // The camera lets go first, so it does not follow the character down.
        lensryVirtualCamera->SetFollow(nullptr);
        lensryVirtualCamera->SetLookAt(nullptr);
    }
    // Each follower takes the character's position at this moment as its goal, so later falling
    // does not move it.
    KillFollowPeople();
    if (stageController) {
        if (engine::GameObject* deadCollider =
                Ptr(stageController->GetNextBuildModel().deadCollider)) {
            deadCollider->SetActive(true);
        }
    }
    if (gameController)
        gameController->ControlGameOver();
    SetAnimatorBool("isDead", true);
    if (deadEffect && playerObject) {
        // The effect is one shared object, so it is brought to the character before it plays.
        deadEffect->transform().SetPosition(playerObject->transform().Position());
        deadEffect->Play();
    }
}

void PlayerController::SetAnimatorBool(const char* name, bool value) {
    if (playerAnimator)
        playerAnimator->SetBool(name, value);
}

void PlayerController::SetCameraOffset(glm::vec3 offset) {
    if (lensryVirtualCamera)
        lensryVirtualCamera->SetFollowOffset(offset);
}

glm::vec3 PlayerController::CameraOffset() const {
    // Without a camera the target itself is returned, so easing towards it changes nothing.
    return lensryVirtualCamera ? lensryVirtualCamera->FollowOffset() : cameraFollowPosition;
}

}  // namespace rooftops
