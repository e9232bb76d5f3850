#pragma once
// How many ladder parts land the ladder's end on the middle of the next roof: what the tests
// that play a crossing hold for.

#include <cmath>

#include "game/ladder/LadderController.h"
#include "game/stage/StageController.h"

namespace testsupport {

inline int PartsToLandOnNext(const rooftops::StageController& stage) {
    const rooftops::BuildModel& from = stage.GetCurrentBuildModel();
    const rooftops::BuildModel& to = stage.GetNextBuildModel();
    const float ladderZ = from.ladderPointObject->transform().Position().z;
    const float middle =
        0.5f * (to.startPoint->transform().Position().z + to.endPoint->transform().Position().z);
    return static_cast<int>(
               std::lround((middle - ladderZ) / rooftops::LadderController::PartPitch)) +
           1;
}

}  // namespace testsupport
