#pragma once
// One person waiting on a building. While waiting the person idles, texts or waves. Once the
// character reaches the building the person follows him, queued one unit behind per place in
// the rescue order, walking or running to keep the place. When the character falls, the
// person runs to where he was and jumps after him; when the stage is cleared, the person runs
// to a celebration spot on the finish building and celebrates there.
//
// It reads only the character's position, the frame time and the random source, and drives
// the person's animator through five boolean parameters.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "game/people/FollowerTurns.h"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace rooftops {

// The person's animation state.
enum class STATES : std::int32_t { IDLE = 0, TEXTING = 1, WAVING = 2, WALK = 3, RUN = 4, WIN = 5 };

class PeopleController final : public engine::Component {
public:
    // Starts following `playerObject` at place `orderFromPlayer` (1 for the first rescued),
    // taking its turns from the row's `turns` where they are kept (without, it works out each).
    void FollowPlayer(engine::GameObject* playerObject, std::int32_t orderFromPlayer,
                      std::shared_ptr<FollowerTurns> turns = nullptr);
    // Runs to where the character is now, then jumps after him.
    void Suicide();
    // Runs to `winPosition` and celebrates there.
    void Win(glm::vec3 winPosition);

    STATES CurrentState() const { return currentState; }
    std::int32_t OrderFromPlayer() const { return orderFromPlayer; }
    float PositionXRandom() const { return positionXRandom; }
    bool IsIdle() const { return flagIsIdle; }
    bool IsFollowing() const { return flagFollowPlayer; }
    bool IsRunningToJump() const { return flagSuicide; }
    bool IsRunningToWin() const { return flagWin; }

    // Finds the person's parts and draws its first waiting state.
    void Awake() override;
    void Update() override;

private:
    void ProcessIdle();
    void ProcessFollowPlayer();
    void ProcessFollowIdle();
    void ProcessSuicide();
    void ProcessWin();
    void ProcessAnimation();
    // The idle step with the state drawn from [firstState, lastState].
    void CountIdleSpell(std::int32_t firstState, std::int32_t lastState);

    engine::Handle<engine::Rigidbody> rigidbody;
    engine::Handle<engine::BoxCollider> collider;
    engine::ObjectHandle deadBodyPoint;
    engine::Handle<engine::Animator> animator;
    // The animator's slots of kAnimatorParameters, taken with the animator.
    std::array<int, 5> animatorSlots{-1, -1, -1, -1, -1};
    // The state the animator's five parameters were last set for: nothing else sets them, so
    // they are set again only when the state moves (people set them on every frame).
    std::optional<STATES> shownState;
    std::int32_t orderFromPlayer = 0;
    engine::ObjectHandle playerObject;
    std::shared_ptr<FollowerTurns> rowTurns;
    FollowerTurns::Place turnPlace;
    glm::vec3 winPosition{0.0f};
    glm::vec3 originalWinPosition{0.0f};
    float timeToWin = 0.0f;
    float winCounter = 0.0f;
    glm::vec3 suicidePoint{0.0f};
    glm::vec3 originalSuicidePoint{0.0f};
    float timeToSuicide = 0.0f;
    float suicideCounter = 0.0f;
    float positionXRandom = 0.0f;
    bool flagIsIdle = true;
    bool flagFollowPlayer = false;
    bool flagSuicide = false;
    bool flagWin = false;
    float nextStateTimer = 0.0f;
    STATES currentState = STATES::IDLE;
    float stateCounter = 0.0f;
};

}  // namespace rooftops
