#pragma once
// Carries the player's character across a launched ladder. Given the ladder's far end, it
// decides at once whether the crossing ends in a fall (the end short of the next roof's start
// point or beyond its end point), walks the character in a straight line to the end, and
// there either lets him fall, handing his body to physics with a push over the edge, or walks
// him on to the next building's wait point. Outcomes go to the listener given with each walk.
// The movement is scripted: body kinematic and collider off until a fall.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "game/stage/BuildModel.h"
#include "game/walk/WalkListener.h"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace rooftops {

class LadderController;

class PlayerWalkHelper final : public engine::Component {
public:
    // Starts a crossing to `finalPosition` (world position of the ladder's last part) onto
    // the building of `nextBuildModel`, whose markers are read at once. The outcomes go to
    // `listener` while it lives; with none they are skipped.
    void Walk(glm::vec3 finalPosition, const BuildModel& nextBuildModel,
              LadderController* ladderController, engine::Handle<WalkListener> listener);

    bool IsWalking() const { return flagWalking || flagGoingToWaitPoint; }
    bool IsDeadBeforeBuild() const { return flagDeadBeforeBuild; }
    bool IsDeadAfterBuild() const { return flagDeadAfterBuild; }
    float TimeToWalk() const { return timeToWalk; }

    // Finds the character's body, collider, animator and "DeadBodyPoint".
    void Awake() override;
    void Update() override;

private:
    void ProcessWalking();
    void ProcessGoToWaitPoint();
    void ProcessDeadBeforeBuild();

    glm::vec3 startPosition{0.0f};
    glm::vec3 finalPosition{0.0f};
    glm::vec3 nextBuildPlayerWaitPosition{0.0f};
    float counter = 0.0f;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Rigidbody> rigidbody;
    engine::ObjectHandle deadBodyPoint;
    engine::Handle<engine::BoxCollider> collider;
    engine::Handle<LadderController> ladderController;
    float timeToWalk = 0.0f;
    bool flagWalking = false;
    bool flagDeadBeforeBuild = false;
    bool flagDeadAfterBuild = false;
    bool flagGoingToWaitPoint = false;
    engine::Handle<WalkListener> listener;
};

}  // namespace rooftops
