/*
 * Moves the character over a ladder in two timed legs, first to the ladder's end and then to the
 * next building's wait point. Walk records the leg and settles the outcome from the roof markers;
 * Update interpolates the position each frame and passes control to the handler of the current
 * leg. Both legs share counter, timeToWalk and the start and final positions, so each leg must set
 * all four afresh.
 */
#include "game/walk/PlayerWalkHelper.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/GameConstants.h"
#include "game/ladder/LadderController.h"

namespace rooftops {

void PlayerWalkHelper::Awake() {
    rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    // Each of these may stay empty; every later use checks its handle first.
    collider = gameObject().GetComponent<engine::BoxCollider>();
    animator = gameObject().GetComponent<engine::Animator>();
    deadBodyPoint = gameObject().Find("DeadBodyPoint");
    if (!rigidbody || !collider || !animator || !deadBodyPoint) {
        engine::LogError(
            "PlayerWalkHelper: the character lacks its Rigidbody, BoxCollider, Animator or "
            "\"DeadBodyPoint\"; the fall is done without the missing ones");
    }
}

void PlayerWalkHelper::Walk(glm::vec3 final, const BuildModel& nextBuild, LadderController* ladder,
                            engine::Handle<WalkListener> walkListener) {
    flagWalking = true;
    flagGoingToWaitPoint = false;
    counter = 0.0f;
    startPosition = transform().Position();
    finalPosition = final;
    ladderController = ladder;
    listener = std::move(walkListener);
    // Without a wait point (reported with the stage) the second leg has no length.
    nextBuildPlayerWaitPosition = nextBuild.playerWaitPoint
                                      ? nextBuild.playerWaitPoint->transform().Position()
                                      : finalPosition;
    // With the collider off and the body kinematic, physics does not work against the positions
    // Update sets.
    if (collider)
        collider->SetEnabled(false);
    if (rigidbody)
        rigidbody->SetKinematic(true);
    // The first leg is timed by its z distance alone.
    timeToWalk = (finalPosition.z - startPosition.z) * GameConstants::PlayerTimeToRunPerUnit;
    // Strict comparisons: an end exactly on either marker lands.
    if (nextBuild.startPoint && nextBuild.startPoint->transform().Position().z > finalPosition.z) {
        // With the start point at z 20, an end at 19.9 falls short and one at 20 lands.
        flagDeadBeforeBuild = true;
    }
    if (nextBuild.endPoint && nextBuild.endPoint->transform().Position().z < finalPosition.z) {
        flagDeadAfterBuild = true;
    }
}

void PlayerWalkHelper::Update() {
    if (!flagWalking && !flagGoingToWaitPoint)
        return;
    counter += engine::Engine::Get().time().DeltaTime();
    // A leg of no length is over at once, at its end.
    const float s = timeToWalk != 0.0f ? std::clamp(counter / timeToWalk, 0.0f, 1.0f) : 1.0f;
    // Half a second into a two-second leg, s is 0.25 and the character is a quarter of the way.
    transform().SetPosition(startPosition + (finalPosition - startPosition) * s);
    if (flagGoingToWaitPoint) {
        ProcessGoToWaitPoint();
    } else {
        ProcessWalking();
    }
}

void PlayerWalkHelper::ProcessGoToWaitPoint() {
    if (counter < timeToWalk)
        return;
    // Cleared before the call, so the listener sees IsWalking() as false. Nothing here is touched
    // after it.
    flagGoingToWaitPoint = false;
    flagWalking = false;
    if (listener)
        listener->OnBuildComplete();
}

void PlayerWalkHelper::ProcessWalking() {
    if (counter < timeToWalk)
        return;
    counter = 0.0f;
    flagWalking = false;
    // The listener may tear the scene down around this component.
    engine::Handle<PlayerWalkHelper> self(this);
    // Falling short and overshooting share one ending: the listener hears first, then physics
    // takes the body.
    if (flagDeadAfterBuild || flagDeadBeforeBuild) {
        if (listener)
            listener->OnDead();
        if (self)
            ProcessDeadBeforeBuild();
        return;
    }
    if (listener)
        listener->OnLadderInPosition();
    if (!self)
        return;
    // The second leg starts where the first ended and is timed by full distance, as the wait point
    // may lie off to the side. Movement resumes with the next Update.
    flagGoingToWaitPoint = true;
    startPosition = transform().Position();
    finalPosition = nextBuildPlayerWaitPosition;
    timeToWalk =
        glm::distance(startPosition, finalPosition) * GameConstants::PlayerTimeToRunPerUnit;
}

void PlayerWalkHelper::ProcessDeadBeforeBuild() {
    if (collider)
        collider->SetEnabled(true);
    // Has to come before the push, since a kinematic body does not respond to forces.
    if (rigidbody)
        rigidbody->SetKinematic(false);
    if (animator)
        animator->SetApplyRootMotion(false);
    // The push is mainly forward along +z, with a small random tilt so that falls differ.
    const float px = tavi::Utils::GetRandom(-0.2f, 0.2f);
    const float py = tavi::Utils::GetRandom(-0.1f, 0.3f);
    const float pz = tavi::Utils::GetRandom(1.75f, 2.5f);
    const glm::vec3 point =
        deadBodyPoint ? deadBodyPoint->transform().Position() : transform().Position();
    if (rigidbody)
        rigidbody->AddForceAtPosition(glm::vec3(px, py, pz), point);
}

}  // namespace rooftops
