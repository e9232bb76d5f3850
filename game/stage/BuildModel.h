#pragma once
// The record of one building of a stage: the building instance, its named marker objects, the
// ladder-part limit for the crossing onto it and the people waiting on it. The stage
// generator fills one per building; the ladder, the player controller and the walk read them.
// Every object field is a weak handle into the building instance: a marker that the template
// lacks stays empty, and all of them read as empty once the stage is thrown away.

#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"

namespace rooftops {

// The pipes in a roof's pile, "Pipe1".."Pipe21": the stage generator shows them all on a fresh
// stage, and the player controller hides them as the ladder grows.
inline constexpr int kPipesInPile = 21;

struct BuildModel {
    // Never set: the finish building is known by its place in the stage's list.
    bool flagIsFinish = false;
    engine::ObjectHandle buildObject;
    engine::ObjectHandle pipePileObject;     // "PipePile", with kPipesInPile pipes
    engine::ObjectHandle ladderPointObject;  // "LadderPoint": where the ladder stands
    engine::ObjectHandle buildChestObject;   // "BuildChest", optional
    engine::ObjectHandle playerWaitPoint;    // "PlayerWaitPoint": where the character stands
    engine::ObjectHandle startPoint;         // "StartPoint": near edge of the roof
    engine::ObjectHandle endPoint;           // "EndPoint": far edge of the roof
    engine::ObjectHandle deadCollider;       // "DeadCollider": switched on by a fall
    engine::ObjectHandle peopleWin;          // "PeopleWin": celebration spots (finish only)
    engine::ObjectHandle finalCamera;        // "FinalCamera" (finish only)
    engine::ObjectHandle finishEffect;       // "FinishEffect" (finish only)
    // Ladder-part limit for the crossing onto this building; 0 on the first building.
    std::int32_t maxLadderParts = 0;
    // The people spawned on this building, in spawn order.
    std::vector<engine::ObjectHandle> people;
};

}  // namespace rooftops
