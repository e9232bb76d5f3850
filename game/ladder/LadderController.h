#pragma once
// A ladder made of pooled parts: stands upright on a roof, grows one part at a time (each
// part slides into place), and swings forward to lie flat across the gap when launched. It
// decides nothing about limits or landing; the player controller does, and the walk takes the
// last part as the ladder's far end.
//
// The component sits on the ladder layer object, which also carries the ladder's box
// collider and rigid body. Parts not in the ladder are parked under a holder object
// ("tempLayerPart", inactive) that keeps them out of view; it may sit under the ladder layer,
// whose other children are cleared at Initialize.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace rooftops {

class StageController;

class LadderController final : public engine::Component {
public:
    // Parts in the pool: the declared maximum plus one.
    static constexpr int PoolSize = 101;
    // Distance between consecutive parts along the ladder.
    static constexpr float PartPitch = 0.74f;

    // Keeps the stage and clears the ladder layer's children (all but the parts' holder).
    // Called once by the player controller, before any part is attached.
    void Initialize(StageController* stageController);
    // Parks every part and stands an empty ladder upright on the current roof's ladder point.
    void DrawLadder();
    // Attaches the next part of the pool (it slides up into place) and returns it; nullptr,
    // logged, once the pool is used up.
    engine::GameObject* AddPart();
    // Starts the one-second swing that lays the ladder flat along +z.
    void LaunchLadder();
    // The part attached last; empty right after DrawLadder.
    engine::GameObject* GetLastPart() const { return ladderLastPart.Get(); }
    std::int32_t CurrentParts() const { return currentParts; }
    // Play state, kept for the player controller; the launch runs to its end regardless.
    void StartMovement() { flagPlaying = true; }
    void StopMovement() { flagPlaying = false; }
    // Hands the ladder to physics: a dynamic body with its collider on. Nothing calls it.
    void AddLadderGravity();

    bool IsPlaying() const { return flagPlaying; }
    bool IsLaunching() const { return flagIsLaunch; }
    const std::vector<engine::ObjectHandle>& LadderParts() const { return ladderParts; }

    // Scene field: "tempLayerPart" (reference to the holder of parked parts).
    void ReadFields(const engine::FieldReader& fields) override;
    // Makes the pool of parts once.
    void Awake() override;
    // The launch swing.
    void Update() override;

private:
    void CreatePool();
    void ResetCollider();

    engine::ObjectHandle tempLayerPart;
    engine::Handle<StageController> stageController;
    engine::ObjectHandle ladderLayer;
    engine::ObjectHandle ladderLastPart;
    std::int32_t currentParts = 0;
    float counter = 0.0f;
    engine::Handle<engine::BoxCollider> boxCollider;
    engine::Handle<engine::Rigidbody> rigidbody;
    bool flagPlaying = false;
    bool flagIsLaunch = false;
    std::vector<engine::ObjectHandle> ladderParts;
};

}  // namespace rooftops
