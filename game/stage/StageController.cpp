/*
 * Generates a stage as a row of four to six buildings along +z and tracks which one is current.
 * DrawStage clears the old row and calls AddBuild for each building in turn, passing on the z each
 * call returns, so the buildings must be made in order. AddBuild instantiates a template, places
 * it, collects its markers in a BuildModel and appends that to buildModels. GoToNextBuild then
 * moves currentBuild along that list, and the getters read around it through ModelAt. Awake has to
 * run before the first draw, because it finds the layer the buildings hang from.
 */
#include "game/stage/StageController.h"

#include <fmt/format.h>

#include <array>

#include "core/Constants.h"
#include "core/Saturating.h"
#include "core/Settings.h"
#include "core/Utils.h"
#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace rooftops {

namespace {

constexpr const char* kFinishTemplate = "Prefabs/BuildFinish";
constexpr const char* kBuildTemplatePrefix = "Prefabs/Build";
constexpr const char* kPeopleTemplatePrefix = "Prefabs/People/People";
constexpr std::int32_t kFinishMaxLadderParts = 64;
constexpr float kFinishSpacingMin = 25.0f;
constexpr float kFinishSpacingMax = 30.0f;
constexpr float kChestOffsetRange = 2.1f;
// The finish template is checked for "PeopleWin/People1" to "PeopleWin/People8".
constexpr int kPeopleWinPlaces = 8;
// Must cover the largest count SpawnPeople can draw, which is 2, or a missing slot would go
// unreported.
constexpr int kPeopleSlots = 2;

// Spacing range and ladder limit of the numbered templates, by template number 1..3.
struct BuildTemplateValues {
    float spacingMin;
    float spacingMax;
    std::int32_t maxLadderParts;
};
// Template number n uses row n - 1. A new row lengthens BuildTemplates() by itself, but AddBuild's
// draw of the template number has its own upper bound and must be raised with it.
constexpr std::array<BuildTemplateValues, 3> kBuildTemplates{{
    {15.0f, 17.0f, 30},
    {7.0f, 9.0f, 25},
    {18.0f, 22.0f, 36},
}};

// Accepts a null parent, so a building that failed to load gives empty markers instead of a crash.
// The path may go down several levels, as in "People/People1".
engine::GameObject* FindChild(const engine::GameObject* parent, std::string_view path) {
    return parent != nullptr ? parent->Find(path) : nullptr;
}

}  // namespace

void StageController::ReadFields(const engine::FieldReader& fields) {
    fields.Read("stageLayer", stageLayer);
}

void StageController::Awake() {
    if (!stageLayer) {
        engine::LogError("StageController: \"stageLayer\" is not set; using its own object");
        stageLayer = &gameObject();
    }
    // Looked up after the fallback above, so stageLayer is set by now.
    buildsLayer = stageLayer->Find("Builds");
    backgroundBuildsLayer = stageLayer->Find("BackgroundBuilds");
    if (!buildsLayer) {
        // Without it the buildings would have no parent to be cleared from; make one.
        engine::LogError(fmt::format("StageController: \"{}\" has no child \"Builds\"; adding one",
                                     stageLayer->Name()));
        buildsLayer = GetScene().CreateObject("Builds", &stageLayer->transform());
    }
    if (!backgroundBuildsLayer) {
        // Only logged, with no replacement made: drawing a stage does not touch this layer.
        engine::LogError(fmt::format("StageController: \"{}\" has no child \"BackgroundBuilds\"",
                                     stageLayer->Name()));
    }
}

void StageController::Initialize() {
    LoadData();
}

void StageController::AdvanceStage() {
    currentStage = tavi::AddSaturating(currentStage, 1);
    // Stored straight after the increase, so the next LoadData continues from the new stage.
    tavi::Settings::Save(tavi::Constants::SettingsCurrentStage, currentStage);
}

void StageController::LoadData() {
    // Falls back to stage 1 when no number has been stored.
    currentStage = tavi::Settings::LoadInt(tavi::Constants::SettingsCurrentStage, 1);
}

// Gives "Prefabs/Build1" to "Prefabs/Build3", then the finish template.
std::vector<std::string> StageController::BuildTemplates() {
    std::vector<std::string> templates;
    for (std::size_t number = 1; number <= kBuildTemplates.size(); ++number)
        templates.push_back(fmt::format("{}{}", kBuildTemplatePrefix, number));
    templates.emplace_back(kFinishTemplate);
    return templates;
}

void StageController::DrawStage() {
    // The buildings go before their records; the records hold weak handles and own none of the
    // objects.
    tavi::Utils::ObjectDeleteChilds(buildsLayer ? &buildsLayer->transform() : nullptr);
    currentBuild = 0;
    buildModels = std::vector<BuildModel>();

    // The upper bound is exclusive: 2, 3 or 4 middle buildings.
    const std::int32_t middleBuilds = tavi::Utils::GetRandom(2, 5);
    float z = AddBuild(0.0f, true, false);
    for (std::int32_t i = 0; i < middleBuilds; ++i)
        z = AddBuild(z, false, false);
    AddBuild(z, false, true);
}

// Works in a fixed order: instantiate, place, find markers, shift the chest, then read the ladder
// point. The later steps use world positions, which are right only once the building stands in its
// place. For example, if the previous ladder point is at z 5 and template 2 is drawn, the building
// lands between 12 and 14 with a limit of 25 parts.
float StageController::AddBuild(float posZ, bool flagIsFirst, bool flagIsLast) {
    // The upper bound is exclusive, so this is 1, 2 or 3 and the table index below stays within 0
    // to 2.
    const std::int32_t templateNumber = tavi::Utils::GetRandom(1, 4);
    const std::string templatePath =
        flagIsLast ? std::string(kFinishTemplate)
                   : fmt::format("{}{}", kBuildTemplatePrefix, templateNumber);
    engine::Transform* parent = buildsLayer ? &buildsLayer->transform() : nullptr;
    engine::GameObject* building =
        engine::Engine::Get().resources().Instantiate(templatePath, GetScene(), parent);

    BuildModel model;
    glm::vec3 position(0.0f);
    // The first building stays at the origin whatever posZ is, and no crossing leads onto it.
    if (flagIsFirst) {
        model.maxLadderParts = 0;
    } else if (flagIsLast) {
        position.z = posZ + tavi::Utils::GetRandom(kFinishSpacingMin, kFinishSpacingMax);
        model.maxLadderParts = kFinishMaxLadderParts;
    } else {
        // The spacing and limit come from the building being added, not from the one the ladder
        // stands on.
        const BuildTemplateValues& values =
            kBuildTemplates[static_cast<std::size_t>(templateNumber - 1)];
        position.z = posZ + tavi::Utils::GetRandom(values.spacingMin, values.spacingMax);
        model.maxLadderParts = values.maxLadderParts;
    }
    if (building != nullptr)
        building->transform().SetPosition(position);

    // A missing template was reported by the resources; the record stays, without markers.
    model.buildObject = building;
    model.pipePileObject = FindChild(building, "PipePile");
    model.ladderPointObject = FindChild(building, "LadderPoint");
    model.buildChestObject = FindChild(building, "BuildChest");
    model.playerWaitPoint = FindChild(building, "PlayerWaitPoint");
    model.startPoint = FindChild(building, "StartPoint");
    model.endPoint = FindChild(building, "EndPoint");
    model.deadCollider = FindChild(building, "DeadCollider");
    model.peopleWin = FindChild(building, "PeopleWin");
    model.finalCamera = FindChild(building, "FinalCamera");
    model.finishEffect = FindChild(building, "FinishEffect");
    if (building != nullptr)
        ReportMissingMarkers(*building, templatePath, flagIsLast);

    // Shifts the chest up to 2.1 units either way along z from its place in the template, so it
    // varies from stage to stage.
    if (engine::GameObject* chest = model.buildChestObject.Get()) {
        glm::vec3 chestPosition = chest->transform().Position();
        chestPosition.z += tavi::Utils::GetRandom(-kChestOffsetRange, kChestOffsetRange);
        chest->transform().SetPosition(chestPosition);
    }

    // Fire, chest and waiting people belong to the middle buildings; the end ones have the first
    // two switched off and get nobody.
    if (flagIsFirst || flagIsLast) {
        if (engine::GameObject* fire = FindChild(building, "BuildFire"))
            fire->SetActive(false);
        if (engine::GameObject* chest = FindChild(building, "BuildChest"))
            chest->SetActive(false);
    } else {
        SpawnPeople(model);
    }

    // Without a ladder point the spacing is measured from the building's own z, so the row still
    // moves forward when a template is missing.
    const float nextFrom =
        model.ladderPointObject ? model.ladderPointObject->transform().Position().z : position.z;
    // The record is moved from here on, so nextFrom had to be worked out first.
    buildModels.push_back(std::move(model));
    return flagIsLast ? 0.0f : nextFrom;
}

void StageController::SpawnPeople(BuildModel& model) {
    engine::Resources& resources = engine::Engine::Get().resources();
    // One or two people, filling slots from People1 upwards.
    const std::int32_t count = tavi::Utils::GetRandom(1, 3);
    for (std::int32_t i = 1; i <= count; ++i) {
        // One of six person templates, 1 to 6. Both people may get the same one.
        const std::int32_t personTemplate = tavi::Utils::GetRandom(1, 7);
        engine::GameObject* slot =
            FindChild(model.buildObject.Get(), fmt::format("People/People{}", i));
        // A missing slot was reported with the template's other faults; it stays empty.
        if (slot == nullptr)
            continue;
        engine::GameObject* person = resources.Instantiate(
            fmt::format("{}{}", kPeopleTemplatePrefix, personTemplate), GetScene());
        if (person == nullptr)
            continue;
        person->transform().SetParent(&slot->transform(), true);
        // Zeroed after the slot becomes the parent, so the person stands exactly on the slot.
        person->transform().SetLocalPosition(glm::vec3(0.0f));
        model.people.emplace_back(person);
    }
}

// Checks the markers that each kind of template needs. "BuildChest" is optional and is not
// checked.
void StageController::ReportMissingMarkers(const engine::GameObject& building,
                                           const std::string& templatePath, bool flagIsFinish) {
    for (const char* marker : {"PlayerWaitPoint", "StartPoint", "EndPoint", "DeadCollider"}) {
        if (building.Find(marker) == nullptr)
            ReportMissing(templatePath, marker);
    }
    if (flagIsFinish) {
        for (const char* marker : {"PeopleWin", "FinalCamera", "FinishEffect"}) {
            if (building.Find(marker) == nullptr)
                ReportMissing(templatePath, marker);
        }
        for (int i = 1; i <= kPeopleWinPlaces; ++i) {
            std::string place = fmt::format("PeopleWin/People{}", i);
            if (building.Find(place) == nullptr)
                ReportMissing(templatePath, place);
        }
        // No ladder leaves the finish building and nobody waits there, so the remaining markers do
        // not apply.
        return;
    }
    if (building.Find("LadderPoint") == nullptr)
        ReportMissing(templatePath, "LadderPoint");
    if (building.Find("PipePile") == nullptr) {
        // One report covers the whole pile; its 21 pipes are checked only when the pile exists.
        ReportMissing(templatePath, "PipePile");
    } else {
        for (int i = 1; i <= kPipesInPile; ++i) {
            std::string pipe = fmt::format("PipePile/Pipe{}", i);
            if (building.Find(pipe) == nullptr)
                ReportMissing(templatePath, pipe);
        }
    }
    for (int i = 1; i <= kPeopleSlots; ++i) {
        std::string slot = fmt::format("People/People{}", i);
        if (building.Find(slot) == nullptr)
            ReportMissing(templatePath, slot);
    }
}

void StageController::ReportMissing(const std::string& templatePath, std::string_view child) {
    // insert() gives false for a key already present, such as "Prefabs/Build2|PipePile". The set
    // outlives DrawStage, so drawing the same template again stays quiet.
    if (!reportedFaults.insert(templatePath + "|" + std::string(child)).second)
        return;
    engine::LogError(fmt::format("StageController: template {} has no child \"{}\"",
                                 engine::Engine::Get().resources().FileFor(templatePath).string(),
                                 child));
}

// Fire and chest are switched off before the last-building check, so this happens even when the
// index stays where it is.
void StageController::GoToNextBuild() {
    const BuildModel& current = GetCurrentBuildModel();
    if (engine::GameObject* fire = FindChild(current.buildObject.Get(), "BuildFire")) {
        fire->SetActive(false);
    }
    if (engine::GameObject* chest = current.buildChestObject.Get())
        chest->SetActive(false);
    if (IsLastBuild()) {
        // The finish building is never left; stay on it rather than run off the list.
        engine::LogError("StageController: GoToNextBuild on the last building; staying there");
        return;
    }
    currentBuild += 1;
}

bool StageController::IsLastBuild() const {
    // The size is made signed before subtracting. With no stage this compares 0 >= -1, which is
    // true; unsigned arithmetic would wrap to a huge number and give false.
    return currentBuild >= static_cast<std::int32_t>(buildModels.size()) - 1;
}

bool StageController::IsNextLastBuild() const {
    // With five buildings this turns true at index 3 and stays true at index 4.
    return currentBuild + 1 >= static_cast<std::int32_t>(buildModels.size()) - 1;
}

// The reference points into buildModels, so it must not be kept across DrawStage, which replaces
// the list.
const BuildModel& StageController::ModelAt(std::int32_t index) const {
    if (index >= 0 && index < static_cast<std::int32_t>(buildModels.size())) {
        return buildModels[static_cast<std::size_t>(index)];
    }
    // The flag is never reset, so one message is logged in the component's lifetime, whichever
    // index comes first.
    if (!reportedOutOfRange) {
        reportedOutOfRange = true;
        engine::LogError(fmt::format("StageController: no building at index {} of {}", index,
                                     buildModels.size()));
    }
    return emptyBuildModel;
}

const BuildModel& StageController::GetCurrentBuildModel() const {
    return ModelAt(currentBuild);
}

const BuildModel& StageController::GetPreviousBuildModel() const {
    // At index 0 this is the first building itself, not index -1.
    return ModelAt(currentBuild == 0 ? currentBuild : currentBuild - 1);
}

const BuildModel& StageController::GetNextBuildModel() const {
    return ModelAt(IsLastBuild() ? currentBuild : currentBuild + 1);
}

}  // namespace rooftops
