/*
 * Moves and animates one person through flags that Update reads in order of rank: a celebration
 * run comes first, then a run to the jump, and without either the waiting and following steps. The
 * public calls set the flags, targets and timers, and the Process methods carry them out frame by
 * frame. Both timed runs interpolate between a stored start and end, while following closes a
 * share of the remaining gap per frame. The steps choose currentState, and ProcessAnimation passes
 * it to the animator when it differs from the state last shown.
 */
#include "game/people/PeopleController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/Utils.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/GameConstants.h"

namespace rooftops {

namespace {

// Bounds, in seconds, of the time an idle state is held before the next draw.
constexpr float kStateTimeMin = 1.5f;
constexpr float kStateTimeMax = 3.0f;
constexpr float kSideOffsetRange = 0.3f;
// Gap along z up to which a follower counts as being in its place.
constexpr double kInPlaceDistance = 0.01;
// A gap above 1 runs, one from 0.18 to 1 walks, and a smaller one keeps the idle pose while
// closing: 0.5 walks, 0.1 idles.
constexpr float kRunDistance = 1.0f;
constexpr float kWalkDistance = 0.18f;

float DeltaTime() {
    return engine::Engine::Get().time().DeltaTime();
}

// Progress of a timed run; a run of no length is done at once.
float RunProgress(float counter, float duration) {
    // The clamp keeps a late frame from overshooting: 2.1 s into a 2 s run gives 1, not 1.05.
    return duration > 0.0f ? std::clamp(counter / duration, 0.0f, 1.0f) : 1.0f;
}

// The animator's parameters, one per state shown: waving, running, texting, walking, victory.
constexpr std::array<std::string_view, 5> kAnimatorParameters{"isWaving", "isRunning", "isTexting",
                                                              "isWalking", "isVictory"};

}  // namespace

void PeopleController::Awake() {
    animator = gameObject().GetComponent<engine::Animator>();
    if (animator) {
        // Names are turned into slots once here, so ProcessAnimation can set the parameters by
        // index.
        for (std::size_t i = 0; i < kAnimatorParameters.size(); ++i)
            animatorSlots[i] = animator->ParameterSlot(kAnimatorParameters[i]);
    }
    rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    collider = gameObject().GetComponent<engine::BoxCollider>();
    deadBodyPoint = gameObject().Find("DeadBodyPoint");
    if (!animator || !rigidbody || !collider || !deadBodyPoint) {
        engine::LogError(
            "PeopleController: the person lacks its Animator, Rigidbody, BoxCollider or "
            "\"DeadBodyPoint\"; it goes on without the missing ones");
    }
    nextStateTimer = tavi::Utils::GetRandom(kStateTimeMin, kStateTimeMax);
    // The integer draw leaves out its upper bound, so this gives IDLE, TEXTING or WAVING.
    currentState = static_cast<STATES>(tavi::Utils::GetRandom(0, 3));
    // Drawn once and kept, so the person holds the same sideways offset while following and when
    // running to the jump.
    positionXRandom = tavi::Utils::GetRandom(-kSideOffsetRange, kSideOffsetRange);
}

void PeopleController::FollowPlayer(engine::GameObject* player, std::int32_t order,
                                    std::shared_ptr<FollowerTurns> turns) {
    playerObject = player;
    orderFromPlayer = order;
    rowTurns = std::move(turns);
    turnPlace = {};
    // Update tests the two flags separately, so waiting must end here or both steps would choose a
    // state in the same frame.
    flagIsIdle = false;
    flagFollowPlayer = true;
}

void PeopleController::Suicide() {
    flagSuicide = true;
    const glm::vec3 own = transform().Position();
    if (engine::GameObject* player = playerObject.Get()) {
        const glm::vec3 playerPosition = player->transform().Position();
        suicidePoint =
            glm::vec3(playerPosition.x + positionXRandom, playerPosition.y, playerPosition.z);
    } else {
        suicidePoint = own;  // nobody to run after: jump where it stands
    }
    originalSuicidePoint = own;
    // Time grows with distance, so the running speed is the same from near or far. With nobody to
    // run after the time is 0 and the jump comes on the next Update.
    timeToSuicide =
        glm::distance(suicidePoint, originalSuicidePoint) * GameConstants::PeopleTimeToRunPerUnit;
    suicideCounter = 0.0f;
    currentState = STATES::RUN;
    // ProcessSuicide does not touch the animation, so the running state has to be shown from here.
    ProcessAnimation();
}

void PeopleController::Win(glm::vec3 position) {
    flagWin = true;
    winPosition = position;
    // The start is stored because ProcessWin works out each position from the two end points, not
    // from the previous frame.
    originalWinPosition = transform().Position();
    timeToWin =
        glm::distance(winPosition, originalWinPosition) * GameConstants::PeopleTimeToRunPerUnit;
    winCounter = 0.0f;
    currentState = STATES::RUN;
    ProcessAnimation();
}

void PeopleController::Update() {
    if (flagWin) {
        ProcessWin();
        return;
    }
    if (flagSuicide) {
        ProcessSuicide();
        return;
    }
    if (flagIsIdle)
        ProcessIdle();
    if (flagFollowPlayer)
        ProcessFollowPlayer();
}

// The counter is shared by waiting and following, so a spell begun while waiting carries on in the
// row. The same state may be drawn again, which simply prolongs it.
void PeopleController::CountIdleSpell(std::int32_t firstState, std::int32_t lastState) {
    stateCounter += DeltaTime();
    if (stateCounter >= nextStateTimer) {
        stateCounter = 0.0f;
        nextStateTimer = tavi::Utils::GetRandom(kStateTimeMin, kStateTimeMax);
        // The + 1 makes lastState reachable: TEXTING to WAVING asks for 1 up to 3 and gets 1 or 2.
        currentState = static_cast<STATES>(tavi::Utils::GetRandom(firstState, lastState + 1));
    }
    ProcessAnimation();
}

void PeopleController::ProcessIdle() {
    CountIdleSpell(static_cast<std::int32_t>(STATES::TEXTING),
                   static_cast<std::int32_t>(STATES::WAVING));
}

// A follower standing in its place draws IDLE or TEXTING; waving is for those still waiting.
void PeopleController::ProcessFollowIdle() {
    CountIdleSpell(static_cast<std::int32_t>(STATES::IDLE),
                   static_cast<std::int32_t>(STATES::TEXTING));
}

void PeopleController::ProcessFollowPlayer() {
    engine::GameObject* player = playerObject.Get();
    if (player == nullptr)
        return;  // the character is gone; stand where it is
    const glm::vec3 playerPosition = player->transform().Position();
    // With the character at z 10, the person at place 3 aims for z 7.
    const float targetZ = playerPosition.z - static_cast<float>(orderFromPlayer);

    // Read before the turn: turning leaves the world position as it is, bit for bit, and the
    // world matrix is then worked out once a frame, not again for the turned rotation.
    const glm::vec3 position = transform().Position();

    // Turn towards facing along the row (yaw 0), a fixed fraction per frame.
    const glm::quat rotation = transform().Rotation();
    const FollowerTurns::Turn turn =
        rowTurns ? rowTurns->Next(turnPlace, rotation) : FollowerTurns::WorkOut(rotation);
    if (turn.turns)
        transform().SetRotation(turn.to);

    const double gap = std::fabs(static_cast<double>(position.z) - static_cast<double>(targetZ));
    // Z alone decides: within the limit the person stops moving, even if x or height still differ
    // from the target.
    if (gap <= kInPlaceDistance) {
        ProcessFollowIdle();
        return;
    }
    const float distance = std::fabs(position.z - targetZ);
    if (distance > kRunDistance) {
        currentState = STATES::RUN;
    } else if (distance >= kWalkDistance) {
        currentState = STATES::WALK;
    } else {
        currentState = STATES::IDLE;
    }
    const glm::vec3 target(playerPosition.x + positionXRandom, playerPosition.y, targetZ);
    // The step is a share of the remaining way, so it shrinks as the gap closes; the in-place
    // limit above ends the approach.
    transform().SetPosition(position + (target - position) * GameConstants::PeopleTimeForRun);
    ProcessAnimation();
}

void PeopleController::ProcessSuicide() {
    suicideCounter += DeltaTime();
    // Moved before the time check, so the last frame lands exactly on the end point.
    transform().SetPosition(originalSuicidePoint + (suicidePoint - originalSuicidePoint) *
                                                       RunProgress(suicideCounter, timeToSuicide));
    if (suicideCounter < timeToSuicide)
        return;
    flagSuicide = false;
    if (collider)
        collider->SetEnabled(true);
    // The body must stop being kinematic before the push below, since a kinematic body does not
    // respond to forces.
    if (rigidbody)
        rigidbody->SetKinematic(false);
    if (animator)
        animator->SetApplyRootMotion(false);
    const float up = tavi::Utils::GetRandom(-0.1f, 0.3f);
    const float forward = tavi::Utils::GetRandom(1.75f, 2.5f);
    // A push away from the centre of mass also turns the body; without the marker the person's own
    // position is used.
    const glm::vec3 point =
        deadBodyPoint ? deadBodyPoint->transform().Position() : transform().Position();
    if (rigidbody)
        rigidbody->AddForceAtPosition(glm::vec3(0.0f, up, forward), point);
}

void PeopleController::ProcessWin() {
    winCounter += DeltaTime();
    transform().SetPosition(originalWinPosition + (winPosition - originalWinPosition) *
                                                      RunProgress(winCounter, timeToWin));
    if (winCounter < timeToWin)
        return;
    // With following and waiting switched off as well, no later step overwrites the WIN state.
    flagWin = false;
    flagIsIdle = false;
    flagFollowPlayer = false;
    currentState = STATES::WIN;
    ProcessAnimation();
}

void PeopleController::ProcessAnimation() {
    if (shownState == currentState)
        return;
    engine::Animator* parts = animator.Get();
    if (parts == nullptr)
        return;
    // Recorded only after the animator is found, so a state that reached nobody does not count as
    // shown.
    shownState = currentState;
    // The indices follow the order of kAnimatorParameters. RUN sets the second to true and the
    // rest to false; IDLE has no parameter and sets all five to false.
    parts->SetBool(animatorSlots[0], currentState == STATES::WAVING);
    parts->SetBool(animatorSlots[1], currentState == STATES::RUN);
    parts->SetBool(animatorSlots[2], currentState == STATES::TEXTING);
    parts->SetBool(animatorSlots[3], currentState == STATES::WALK);
    parts->SetBool(animatorSlots[4], currentState == STATES::WIN);
}

}  // namespace rooftops
