/*
 * Draws rows of buildings with StageController::DrawStage and compares the records in buildModels
 * with the scene objects and with the rules in kRules. Further tests move currentBuild through a
 * row to check the neighbour lookups, the end cases and the leaving of a building, and follow the
 * stage number through the settings. The crossing test needs no stage: it works from the
 * templates' markers and the same kRules, so a changed spacing or ladder limit has to be changed
 * there for both. The last fixture starts its own engine over an edited copy of the resources to
 * see how missing markers are reported.
 */
#include "game/stage/StageController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/Settings.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/assets/Template.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderWorld.h"
#include "game/AllComponents.h"
#include "game/stage/StageSceneFixture.h"
#include "support/TestPlatformServices.h"

namespace gametest {
namespace {

using rooftops::BuildModel;

// The rule belongs to the building a ladder leads to. Spacing is the distance along z from the
// previous building's ladder point to this building's origin.
struct TemplateRule {
    float spacingMin;
    float spacingMax;
    std::int32_t maxLadderParts;
};

// Looked up with at(), which throws for a template name that has no entry, so a new building
// template needs a rule here.
const std::map<std::string, TemplateRule> kRules{
    {"Build1", {15.0f, 17.0f, 30}},
    {"Build2", {7.0f, 9.0f, 25}},
    {"Build3", {18.0f, 22.0f, 36}},
    {"BuildFinish", {25.0f, 30.0f, 64}},
};

// The chest's local z as the template has it.
float TemplateChestZ(engine::Resources& resources, const std::string& name) {
    // Read from the template because the drawn building's chest has already been shifted. Only
    // direct children of the root are searched, which makes the z local to the building; a missing
    // template or chest gives 0.
    auto source = resources.LoadTemplate("Prefabs/" + name);
    if (!source)
        return 0.0f;
    for (const auto& child : source->root.children) {
        if (child.name == "BuildChest")
            return child.position.z;
    }
    return 0.0f;
}

// A missing child counts as inactive: expecting false also passes for a building without that
// child, while expecting true demands that it exists.
bool Active(const engine::GameObject* building, const char* child) {
    const engine::GameObject* found = building->Find(child);
    return found != nullptr && found->ActiveSelf();
}

using StageControllerTest = StageSceneFixture;

// Sixty draws give the random choices room to show every value. A row of 4 to 6 has 2 to 4 middle
// buildings, so at least 120 of them are seen before the sets are compared at the end.
TEST_F(StageControllerTest, EveryStageFollowsTheRowRules) {
    std::set<std::size_t> counts;
    std::set<std::string> middleTemplates;
    std::set<std::string> personTemplates;
    // The chest's shift along its roof, drawn for every middle building: over 60 stages it
    // must reach towards both ends of its range, or the chest stands in one place.
    float chestShiftLow = 0.0f;
    float chestShiftHigh = 0.0f;
    for (int round = 0; round < 60; ++round) {
        stage->DrawStage();
        const auto& models = stage->buildModels;
        ASSERT_GE(models.size(), 4u);
        ASSERT_LE(models.size(), 6u);
        counts.insert(models.size());
        // No frame runs between two draws, so the old row must have left its parent within
        // DrawStage itself for the counts to agree.
        ASSERT_EQ(Builds()->ChildCount(), static_cast<int>(models.size()));

        for (std::size_t i = 0; i < models.size(); ++i) {
            const BuildModel& model = models[i];
            engine::GameObject* building = model.buildObject.Get();
            ASSERT_NE(building, nullptr);
            const glm::vec3 origin = building->transform().Position();
            EXPECT_EQ(origin.x, 0.0f);
            EXPECT_EQ(origin.y, 0.0f);
            EXPECT_FALSE(model.flagIsFinish);
            const std::string name = building->Name();
            const bool first = i == 0;
            const bool last = i + 1 == models.size();

            if (model.buildChestObject) {
                // The shift is what the draw added to the template's place: a chest at 4.5 whose
                // template says 3.0 gives 1.5, inside the 2.1 allowed either way. The extra 1e-4
                // absorbs float rounding.
                const float offset = model.buildChestObject->transform().LocalPosition().z -
                                     TemplateChestZ(Eng().resources(), name);
                EXPECT_LE(std::fabs(offset), 2.1f + 1e-4f) << name;
                // The end buildings keep their chest hidden, so their shift must not help to fill
                // the range.
                if (!first && !last) {
                    chestShiftLow = std::min(chestShiftLow, offset);
                    chestShiftHigh = std::max(chestShiftHigh, offset);
                }
            }
            if (first || last) {
                // One comparison checks both directions: the last building is BuildFinish, and no
                // first building is.
                EXPECT_EQ(name == "BuildFinish", last);
                EXPECT_TRUE(model.people.empty());
                EXPECT_FALSE(Active(building, "BuildFire")) << name;
                EXPECT_FALSE(Active(building, "BuildChest")) << name;
            } else {
                middleTemplates.insert(name);
                ASSERT_GE(model.people.size(), 1u);
                ASSERT_LE(model.people.size(), 2u);
                for (std::size_t p = 0; p < model.people.size(); ++p) {
                    engine::GameObject* person = model.people[p].Get();
                    ASSERT_NE(person, nullptr);
                    personTemplates.insert(person->Name());
                    // Slots are numbered from 1, so people[0] hangs under People/People1. A zero
                    // local position puts the person exactly on the slot.
                    EXPECT_EQ(
                        person->transform().Parent(),
                        &building->Find("People/People" + std::to_string(p + 1))->transform());
                    EXPECT_EQ(person->transform().LocalPosition(), glm::vec3(0.0f));
                }
                EXPECT_TRUE(Active(building, "BuildFire"));
            }
            // No ladder leads to the first building, hence its limit of 0. Leaving the loop body
            // here also keeps models[i - 1] below from being read with i at 0.
            if (first) {
                EXPECT_EQ(origin, glm::vec3(0.0f));
                EXPECT_EQ(model.maxLadderParts, 0);
                continue;
            }
            const TemplateRule& rule = kRules.at(name);
            // Both positions are in world space: a ladder point at z 10 and a Build1 origin at z
            // 26 give 16, within its 15 to 17.
            const float spacing =
                origin.z - models[i - 1].ladderPointObject->transform().Position().z;
            EXPECT_GE(spacing, rule.spacingMin - 1e-3f) << name;
            EXPECT_LE(spacing, rule.spacingMax + 1e-3f) << name;
            EXPECT_EQ(model.maxLadderParts, rule.maxLadderParts) << name;
        }
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{4, 5, 6}));
    // Both bounds start at 0, so a shift that never moved, or moved only one way, leaves at least
    // one of them there and fails.
    EXPECT_LT(chestShiftLow, -1.0f);
    EXPECT_GT(chestShiftHigh, 1.0f);
    EXPECT_EQ(middleTemplates, (std::set<std::string>{"Build1", "Build2", "Build3"}));
    EXPECT_EQ(personTemplates.size(), 6u);
}

TEST_F(StageControllerTest, RecordsCarryTheTemplateMarkers) {
    stage->DrawStage();
    for (const BuildModel& model : stage->buildModels) {
        const engine::GameObject* building = model.buildObject.Get();
        // These three handles must be the very objects found by name under this building; the
        // markers after them are checked only for being set.
        EXPECT_EQ(model.pipePileObject.Get(), building->Find("PipePile"));
        EXPECT_EQ(model.ladderPointObject.Get(), building->Find("LadderPoint"));
        EXPECT_EQ(model.playerWaitPoint.Get(), building->Find("PlayerWaitPoint"));
        EXPECT_NE(model.startPoint.Get(), nullptr);
        EXPECT_NE(model.endPoint.Get(), nullptr);
        EXPECT_NE(model.deadCollider.Get(), nullptr);
    }
    const BuildModel& finish = stage->buildModels.back();
    EXPECT_NE(finish.peopleWin.Get(), nullptr);
    EXPECT_NE(finish.finalCamera.Get(), nullptr);
    EXPECT_NE(finish.finishEffect.Get(), nullptr);
    // The win group belongs to the finish building, so the record of the first one leaves it
    // empty.
    EXPECT_EQ(stage->buildModels.front().peopleWin.Get(), nullptr);
}

TEST_F(StageControllerTest, DrawingAgainReplacesTheStage) {
    stage->DrawStage();
    // Handles turn false once their object is gone, which lets the test ask about the old row
    // after the second draw; a raw pointer would dangle.
    engine::ObjectHandle oldFirst = stage->buildModels.front().buildObject;
    engine::ObjectHandle oldPerson = stage->buildModels[1].people.front();
    // Moved off 0 first, so that finding 0 afterwards proves the draw reset it.
    stage->currentBuild = 2;
    stage->DrawStage();
    EXPECT_FALSE(oldFirst);
    EXPECT_FALSE(oldPerson);
    EXPECT_EQ(stage->currentBuild, 0);
    ASSERT_EQ(Builds()->ChildCount(), static_cast<int>(stage->buildModels.size()));
    for (const BuildModel& model : stage->buildModels) {
        EXPECT_EQ(model.buildObject->transform().Parent(), &Builds()->transform());
    }
}

// Every object of a subtree, the root first.
template <class Visit>
void ForEachObject(engine::GameObject& root, const Visit& visit) {
    // The same visitor is passed down by reference, so counters it captures add up over the whole
    // subtree. Children are counted after the visit, and the visitor must not remove any while the
    // walk runs.
    visit(root);
    for (int i = 0; i < root.ChildCount(); ++i)
        ForEachObject(*root.GetChild(i), visit);
}

// No effect may show where its object never stood: the chest's sparkle, say, is thrown from
// the chest on its roof, never from where the building was made before it was moved there.
TEST_F(StageControllerTest, AFreshStageShowsNoParticleAwayFromItsEmitter) {
    engine::RenderWorld::Of(SceneRef())->SetDrawn(true);  // as in a window: particles fly
    // The second round covers a row that replaces an earlier one, not just the first row in an
    // empty scene.
    for (int draw = 1; draw <= 2; ++draw) {
        stage->DrawStage();
        RunFrames(1);
        int effects = 0;
        ForEachObject(*Builds(), [&](engine::GameObject& object) {
            auto* effect = object.GetComponent<engine::ParticleEffect>();
            // Effects on hidden objects, such as the chests of the end buildings, are left out.
            if (effect == nullptr || !object.ActiveInHierarchy())
                return;
            ++effects;
            const glm::vec3 emitter = object.transform().Position();
            int strays = 0;
            for (const auto& particle : effect->Particles()) {
                // A frame old: within the birth patch and a frame's flight of it.
                if (glm::distance(particle.position, emitter) > 1.0f)
                    ++strays;
            }
            EXPECT_EQ(strays, 0) << engine::Scene::PathOf(object) << " in stage " << draw
                                 << " has particles away from its emitter";
        });
        // Without this the test would pass on a stage where no effect was found at all.
        EXPECT_GT(effects, 0);
    }
}

TEST_F(StageControllerTest, LastAndNextLastFollowTheIndex) {
    // With no stage drawn both questions answer true, so an empty row counts as being at its end.
    EXPECT_TRUE(stage->buildModels.empty());
    EXPECT_TRUE(stage->IsLastBuild());
    EXPECT_TRUE(stage->IsNextLastBuild());

    stage->DrawStage();
    const auto count = static_cast<std::int32_t>(stage->buildModels.size());
    for (std::int32_t index = 0; index < count; ++index) {
        stage->currentBuild = index;
        // In a row of four, index 3 alone is the last, while indices 2 and 3 both answer yes to
        // IsNextLastBuild: the last building counts there too.
        EXPECT_EQ(stage->IsLastBuild(), index == count - 1) << index;
        EXPECT_EQ(stage->IsNextLastBuild(), index >= count - 2) << index;
    }
}

TEST_F(StageControllerTest, NeighboursFallBackAtTheEnds) {
    stage->DrawStage();
    const auto& models = stage->buildModels;
    stage->currentBuild = 0;
    // At either end the missing neighbour is replaced by the current building, so the caller still
    // gets a filled record.
    EXPECT_EQ(stage->GetPreviousBuildModel().buildObject, models.front().buildObject);
    EXPECT_EQ(stage->GetNextBuildModel().buildObject, models[1].buildObject);
    stage->currentBuild = 1;
    EXPECT_EQ(stage->GetPreviousBuildModel().buildObject, models.front().buildObject);
    EXPECT_EQ(stage->GetCurrentBuildModel().buildObject, models[1].buildObject);
    stage->currentBuild = static_cast<std::int32_t>(models.size()) - 1;
    EXPECT_EQ(stage->GetNextBuildModel().buildObject, models.back().buildObject);
}

TEST_F(StageControllerTest, LookupsWithoutAStageGiveAnEmptyRecordAndOneLogLine) {
    EXPECT_FALSE(stage->GetCurrentBuildModel().buildObject);
    EXPECT_FALSE(stage->GetNextBuildModel().ladderPointObject);
    // Two lookups failed but one line is expected, so the second failure stays quiet.
    EXPECT_EQ(log_.Count("StageController: no building at index"), 1);
}

TEST_F(StageControllerTest, LeavingABuildingPutsOutItsFireAndChest) {
    stage->DrawStage();
    stage->currentBuild = 1;
    // A reference into buildModels, read again after GoToNextBuild; it holds only while that call
    // leaves the vector's elements in place.
    const BuildModel& middle = stage->buildModels[1];
    ASSERT_TRUE(middle.buildChestObject);
    ASSERT_TRUE(middle.buildObject->Find("BuildFire")->ActiveSelf());
    stage->GoToNextBuild();
    EXPECT_EQ(stage->currentBuild, 2);
    EXPECT_FALSE(middle.buildObject->Find("BuildFire")->ActiveSelf());
    EXPECT_FALSE(middle.buildChestObject->ActiveSelf());
    // The next building still burns.
    EXPECT_TRUE(stage->buildModels[2].buildObject->Find("BuildFire")->ActiveSelf() ||
                stage->IsLastBuild());
}

TEST_F(StageControllerTest, GoingOnFromTheLastBuildingStaysThere) {
    stage->DrawStage();
    const auto last = static_cast<std::int32_t>(stage->buildModels.size()) - 1;
    stage->currentBuild = last;
    stage->GoToNextBuild();
    EXPECT_EQ(stage->currentBuild, last);
    EXPECT_TRUE(log_.Contains("GoToNextBuild on the last building"));
}

// The stage number is read once and goes up by one only when a stage is cleared; drawing a
// stage or going from building to building never changes it, and each advance is stored at
// once, so a restart shows the same number.
TEST_F(StageControllerTest, StageNumberStartsAtOneAndOnlyAnAdvanceChangesAndStoresIt) {
    EXPECT_EQ(stage->CurrentStage(), 1);
    // 99 would come back only if nothing had been saved under this key.
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCurrentStage", 99), 1);  // the default was stored
    // Saving behind the controller's back has no effect on it until Initialize reads the setting
    // again.
    tavi::Settings::Save("SettingsCurrentStage", std::int32_t{7});
    stage->Initialize();
    EXPECT_EQ(stage->CurrentStage(), 7);
    stage->DrawStage();
    stage->GoToNextBuild();
    stage->DrawStage();
    EXPECT_EQ(stage->CurrentStage(), 7);
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCurrentStage", 0), 7);
    stage->AdvanceStage();
    EXPECT_EQ(stage->CurrentStage(), 8);
    EXPECT_EQ(tavi::Settings::LoadInt("SettingsCurrentStage", 0), 8);
    // Reading the setting again stands for a restart: 8 must come from storage, not just from the
    // member.
    stage->Initialize();
    EXPECT_EQ(stage->CurrentStage(), 8);
}

float MarkerZ(engine::Resources& resources, const std::string& name, const char* marker) {
    auto source = resources.LoadTemplate("Prefabs/" + name);
    if (source) {
        for (const auto& child : source->root.children) {
            if (child.name == marker)
                return child.position.z;
        }
    }
    // Records a failure without ending the test, so the 0 returned afterwards cannot let a missing
    // marker pass unnoticed.
    ADD_FAILURE() << name << " has no " << marker;
    return 0.0f;
}

// With the spacing ranges and the ladder pitch, every crossing has ladder lengths within the
// limit that land, and holding on to the limit overshoots the roof: landing takes skill.
TEST_F(StageControllerTest, EveryCrossingCanLandWithinItsLimitAndTheLimitOvershoots) {
    // Spacing runs from the previous ladder point, where the ladder stands, to the origin.
    engine::Resources& resources = Eng().resources();
    for (const auto& [to, rule] : kRules) {
        SCOPED_TRACE(to);
        // The markers are local to the target building, so adding the spacing gives the stretch of
        // roof as measured from the foot of the ladder.
        const float start = MarkerZ(resources, to, "StartPoint");
        const float end = MarkerZ(resources, to, "EndPoint");
        for (float spacing : {rule.spacingMin, rule.spacingMax}) {
            int landing = 0;
            for (int parts = 1; parts <= rule.maxLadderParts; ++parts) {
                // The first part adds no reach: 1 part gives a tip at 0, and 20 parts give 0.74 *
                // 19 = 14.06.
                const float tip = 0.74f * static_cast<float>(parts - 1);
                if (tip >= spacing + start && tip <= spacing + end)
                    ++landing;
            }
            // Four neighbouring lengths span 3 * 0.74 = 2.22, so a roof whose markers lie closer
            // together than that fails here.
            EXPECT_GE(landing, 4) << spacing;
            // For Build1 the limit of 30 parts reaches 0.74 * 29 = 21.46; at the widest spacing of
            // 17 its end marker must therefore lie below 4.46.
            EXPECT_GT(0.74f * static_cast<float>(rule.maxLadderParts - 1), spacing + end)
                << spacing;
        }
    }
}

// The real resources, copied, with the ladder point and one people slot taken out of Build2.
class StageWithDamagedTemplateTest : public testsupport::EngineFixture {
protected:
    // Sets up its own engine without calling the base SetUp, because the resource folder must be
    // the edited copy. The edits come first, so the engine cannot load Build2 in its intact form.
    void SetUp() override {
        namespace fs = std::filesystem;
        resources_ = dataDir_.Path() / "resources";
        fs::copy(ROOFTOPS_TEST_RESOURCES, resources_, fs::copy_options::recursive);
        const fs::path build2 = resources_ / "Prefabs" / "Build2.json";
        nlohmann::json tree = nlohmann::json::parse(std::ifstream(build2));
        auto& children = tree["children"];
        for (auto it = children.begin(); it != children.end();) {
            if ((*it)["name"] == "LadderPoint") {
                // erase returns the element after the removed one, so the step at the end of the
                // loop is skipped; taking it as well would pass over a child.
                it = children.erase(it);
                continue;
            }
            // Index 1 is the second slot, the one the test expects to see reported as
            // People/People2.
            if ((*it)["name"] == "People")
                (*it)["children"].erase(1);
            ++it;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the engine is built.
        std::ofstream(build2) << tree.dump();

        engine::EngineConfig config;
        config.dataDir = dataDir_.Path() / "data";
        config.resourcesDir = resources_;
        engine_ =
            std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>(), config);
        rooftops::RegisterAllComponents(engine_->registry());
        engine::InstallWorldServices(*engine_);
        engine::InstallGuiServices(*engine_);
        testsupport::InstallTestPlatformServices(*engine_);
        // A fixed seed makes the same buildings come up on each run; the test relies on Build2
        // being among them.
        engine::Random::Global().Seed(5);
    }

    std::filesystem::path resources_;
};

TEST_F(StageWithDamagedTemplateTest, MissingMarkersAreReportedOnceAndTheStageIsStillDrawn) {
    engine::GameObject* root = Eng().resources().Instantiate("Scenes/Game/Stage", SceneRef());
    auto* stage = root->GetComponent<rooftops::StageController>();
    stage->Initialize();
    int usedBuild2 = 0;
    for (int round = 0; round < 30; ++round) {
        stage->DrawStage();
        EXPECT_GE(stage->buildModels.size(), 4u);
        // Stops before the last building, which comes from the finish template and was not edited.
        for (std::size_t i = 0; i + 1 < stage->buildModels.size(); ++i) {
            const BuildModel& model = stage->buildModels[i];
            if (model.buildObject->Name() != "Build2")
                continue;
            ++usedBuild2;
            EXPECT_FALSE(model.ladderPointObject);
            EXPECT_LE(model.people.size(), 1u);
        }
    }
    // If Build2 had never been drawn, the checks inside the loop would have tested nothing.
    ASSERT_GT(usedBuild2, 0);
    const std::string file = (resources_ / "Prefabs" / "Build2.json").string();
    EXPECT_EQ(
        log_.Count("[error] StageController: template " + file + " has no child \"LadderPoint\""),
        1);
    EXPECT_EQ(log_.Count("[error] StageController: template " + file +
                         " has no child \"People/People2\""),
              1);
    // The total over all 30 draws is the two lines above, so no other template is complained about
    // and neither line is repeated.
    EXPECT_EQ(log_.Count("StageController: template"), 2);
}

}  // namespace
}  // namespace gametest
