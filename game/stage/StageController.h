#pragma once
// The stage generator: builds the row of buildings of one stage from the building templates,
// keeps one BuildModel per building and tracks the building the character stands on.
//
// A stage runs along +z: a first building at the origin, two to four middle buildings and a
// finish building, each standing a random spacing beyond the ladder point of the one before
// and carrying the ladder limit for the crossing onto it. Middle buildings get one or two
// waiting people. The generator holds no rules of play: the game flow says when to draw and
// when the character has moved on; the ladder, the player and the walk read the records.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/stage/BuildModel.h"

namespace rooftops {

class StageController final : public engine::Component {
public:
    // The templates of the buildings a stage is drawn from.
    static std::vector<std::string> BuildTemplates();

    // Loads the stage number. Called once by the game flow when it is created.
    void Initialize();
    // The stage number read at Initialize; generation does not depend on it.
    std::int32_t CurrentStage() const { return currentStage; }
    // Moves on to the next stage number and stores it (after a cleared stage). The number
    // still plays no part in generation.
    void AdvanceStage();

    // Throws the current stage away and generates a new one; the character is on building 0.
    void DrawStage();
    // The character has left the current building for the next one: the building's fire and
    // chest go out.
    void GoToNextBuild();

    // The current building is the last one (also true while there is no stage).
    bool IsLastBuild() const;
    // The next building is the last one, or the current building already is.
    bool IsNextLastBuild() const;

    // The records around the current building. The previous and next fall back to the current
    // one at the ends of the row. Outside the list (no stage drawn) they give an empty record
    // and log the fault once.
    const BuildModel& GetCurrentBuildModel() const;
    const BuildModel& GetPreviousBuildModel() const;
    const BuildModel& GetNextBuildModel() const;

    // Scene field: "stageLayer" (reference to the stage's root object).
    void ReadFields(const engine::FieldReader& fields) override;
    // Finds the "Builds" and "BackgroundBuilds" children of the stage layer.
    void Awake() override;

    // The buildings of the current stage, first to finish.
    std::vector<BuildModel> buildModels;
    // Index in buildModels of the building the character stands on.
    std::int32_t currentBuild = 0;

private:
    void LoadData();
    // Adds one building whose spacing is measured from posZ; returns the z from which the
    // next building's spacing is measured (0 after the finish building).
    float AddBuild(float posZ, bool flagIsFirst, bool flagIsLast);
    void SpawnPeople(BuildModel& model);
    void ReportMissingMarkers(const engine::GameObject& building, const std::string& templatePath,
                              bool flagIsFinish);
    void ReportMissing(const std::string& templatePath, std::string_view child);
    const BuildModel& ModelAt(std::int32_t index) const;

    engine::ObjectHandle stageLayer;
    engine::ObjectHandle buildsLayer;
    engine::ObjectHandle backgroundBuildsLayer;
    std::int32_t currentStage = 0;

    // Template faults already reported, "path|child", so each is logged once.
    std::set<std::string> reportedFaults;
    // Given back by the getters when there is no building at the asked index.
    BuildModel emptyBuildModel;
    mutable bool reportedOutOfRange = false;
};

}  // namespace rooftops
