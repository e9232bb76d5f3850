#pragma once
// The player's controller: turns the touch into play. It places a fresh character on the first
// roof of each stage and points the virtual camera at him; while the finger is held it grows
// the ladder one part at a time and empties the pipe pile; on release it plays the kick,
// launches the ladder, gives one haptic pulse, settles the camera, takes or hides the coin of
// the next roof and hands the character to the walk. It answers the walk's three outcomes
// (fall, ladder in position, building reached): it reports to the game flow, makes the people
// of the reached building follow, makes followers jump after a fall or celebrate at the end
// of a stage, and prepares the next ladder.
//
// The game flow links it (Initialize), draws the character with each stage (DrawPlayer) and
// starts and stops it with play, pause and the result screens (StartMovement, StopMovement).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "game/people/FollowerTurns.h"
#include "game/walk/WalkListener.h"

namespace engine {
class Animator;
class FieldReader;
class ParticleEffect;
class VirtualCamera;
}  // namespace engine

namespace tavi {
class OptionsUtils;
}

namespace rooftops {

class GameController;
class LadderController;
class PeopleController;
class StageController;
class UIController;

class PlayerController final : public WalkListener {
public:
    PlayerController();
    // The template the character is made from.
    static const char* CharacterTemplate();

    // Keeps both links, initialises the ladder builder and sets the camera offsets. Called
    // once, when the game flow controller is created.
    void Initialize(StageController* stageController, GameController* gameController);
    // A fresh character on the first roof of the freshly drawn stage, an empty ladder, the
    // camera on him. Leaves the controller stopped.
    void DrawPlayer();
    // Play, resume / pause, cancel, game over, stage clear. They only switch the per-frame
    // step (and the ladder's flag): play continues from where it stood.
    void StartMovement();
    void StopMovement();

    // The walk's outcomes.
    void OnDead() override;
    void OnLadderInPosition() override;
    void OnBuildComplete() override;

    // Scene fields: "playerLayer", "ladderController", "uIController", "peopleLayer",
    // "lensryVirtualCamera", "deadEffect" (references).
    void ReadFields(const engine::FieldReader& fields) override;
    void Update() override;

    // Read-only views of the state, for the game's tools and tests.
    bool IsPlaying() const { return flagPlaying; }
    bool IsHolding() const { return flagMouseDown; }
    bool IsKicking() const { return flagPrepareToWalk; }
    bool IsWalking() const { return flagWalking; }
    std::int32_t MaxParts() const { return maxParts; }
    std::int32_t PeopleSaved() const { return peopleSaved; }
    glm::vec3 CameraFollowPosition() const { return cameraFollowPosition; }
    engine::GameObject* PlayerObject() const { return playerObject.Get(); }
    std::size_t FollowerCount() const { return peopleList.size(); }

private:
    // Per-frame steps.
    void ProcessMovement();
    void ProcessMouseDown();
    void ProcessMouseMovement();
    void ProcessMouseUp();
    void ProcessWalk();
    void ProcessMoveCamera();

    void ReducePipePile();
    void CheckCoins();
    void StartWalk();
    void SaveAndActivatePeople();
    void ResetFlags();
    void WinFollowPeople();
    void KillFollowPeople();
    void SetAnimatorBool(const char* name, bool value);
    void SetCameraOffset(glm::vec3 offset);
    glm::vec3 CameraOffset() const;

    // Set in the scene.
    engine::ObjectHandle playerLayer;
    engine::Handle<LadderController> ladderController;
    engine::Handle<UIController> uIController;
    engine::ObjectHandle peopleLayer;
    engine::Handle<engine::VirtualCamera> lensryVirtualCamera;
    engine::Handle<engine::ParticleEffect> deadEffect;
    // Set by Initialize and DrawPlayer.
    engine::Handle<StageController> stageController;
    engine::Handle<engine::Animator> playerAnimator;
    engine::Handle<GameController> gameController;

    bool flagPlaying = false;
    bool flagMouseUp = false;
    bool flagMouseDown = false;
    bool flagPrepareToWalk = false;
    bool flagHasKicked = false;
    bool flagWalking = false;
    float counterPush = 0.0f;
    float walkCounter = 0.0f;
    engine::ObjectHandle playerObject;
    glm::vec3 cameraOriginalPosition{2.02f, 6.91f, -7.71f};
    glm::vec3 cameraOriginalWithPeoplePosition{2.195f, 6.425f, -8.515f};
    glm::vec3 cameraFollowPosition{2.02f, 6.91f, -7.71f};
    std::int32_t maxParts = 0;
    std::int32_t peopleSaved = 0;
    std::vector<engine::Handle<PeopleController>> peopleList;
    // The followers' turns towards the row, worked out once for all of them.
    std::shared_ptr<FollowerTurns> followerTurns = std::make_shared<FollowerTurns>();
    tavi::OptionsUtils* optionsUtils = nullptr;
};

}  // namespace rooftops
