// Templates and scenes: placement, components by type with their fields, references resolved
// after the whole file exists, nested templates, and bad files reported without crashing.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

class Pointer : public engine::Component {
public:
    engine::ObjectHandle target;
    engine::Handle<Pointer> partner;
    float speed = 0.0f;
    std::string label;
    bool awakeSawTarget = false;
    void ReadFields(const engine::FieldReader& fields) override {
        fields.Read("target", target);
        fields.Read("partner", partner);
        fields.Read("speed", speed);
        fields.Read("label", label);
    }
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

class TemplateTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Eng().registry().Register<Pointer>("Pointer");
        resources_ = std::make_unique<engine::Resources>(folder_.Path(), Eng().registry());
    }
    void Write(const std::string& path, const std::string& text) {
        auto file = folder_.Path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    testsupport::TempDir folder_;
    std::unique_ptr<engine::Resources> resources_;
};

TEST_F(TemplateTest, InstanceTakesTheFileNamePlacementAndResolvedReferences) {
    Write("Prefabs/Build2", R"({"name": "Whatever", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "Pointer", "target": {"ref": "Roof/Edge"}, "speed": 2.5,
                        "partner": {"ref": "Roof", "component": "Pointer"}, "label": "hi"}],
        "children": [{"name": "Roof", "active": false, "scale": [2, 2, 2],
                      "components": [{"type": "Pointer", "target": {"ref": "."}}],
                      "children": [{"name": "Edge", "position": [0, 0, 4]}]}]})");
    auto* instance = resources_->Instantiate("Prefabs/Build2", SceneRef());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Name(), "Build2");
    EXPECT_NEAR(instance->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
    auto* pointer = instance->GetComponent<Pointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->target.Get(), instance->Find("Roof/Edge"));
    EXPECT_TRUE(pointer->awakeSawTarget) << "fields are read before Awake";
    EXPECT_EQ(pointer->partner.Get(), instance->Find("Roof")->GetComponent<Pointer>());
    EXPECT_FLOAT_EQ(pointer->speed, 2.5f);
    EXPECT_EQ(pointer->label, "hi");
    EXPECT_FALSE(instance->Find("Roof")->ActiveSelf());
    EXPECT_FALSE(instance->Find("Roof")->GetComponent<Pointer>()->awakeSawTarget)
        << "an inactive object is not created yet";
    glm::vec3 edge = instance->Find("Roof/Edge")->transform().Position();
    EXPECT_NEAR(edge.x, 1.0f + 8.0f, 1e-4f);  // (0,0,4) scaled by 2, turned 90 degrees
}

TEST_F(TemplateTest, ScenesResolveFromTheSceneRootAndNestTemplates) {
    Write("Prefabs/Part", R"({"components": [{"type": "Pointer", "target": {"ref": "/Game"}}],
                              "children": [{"name": "Inner"}]})");
    Write("Scenes/Test", R"({"name": "Test", "children": [
        {"name": "Game", "components": [{"type": "Pointer", "target": {"ref": "UI/Inner"}}]},
        {"name": "UI", "template": "Prefabs/Part", "position": [0, 5, 0]}]})");
    auto scene = resources_->LoadTemplate("Scenes/Test");
    ASSERT_TRUE(scene);
    resources_->InstantiateScene(*scene, SceneRef());
    auto* game = SceneRef().Find("Game");
    auto* ui = SceneRef().Find("UI");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(game->GetComponent<Pointer>()->target.Get(), SceneRef().Find("UI/Inner"));
    EXPECT_EQ(ui->GetComponent<Pointer>()->target.Get(), game);
    EXPECT_FLOAT_EQ(ui->transform().Position().y, 5.0f);
}

TEST_F(TemplateTest, BadFilesAreReportedOnceByNameAndGiveNothing) {
    Write("Prefabs/Broken", R"({"name": "Broken", "children": [)");
    Write("Prefabs/Shape", R"({"children": {"name": "not an array"}})");
    Write("Prefabs/Unknown", R"({"components": [{"type": "NoSuchThing"}, {"type": "Pointer"}]})");
    testsupport::LogCapture log;
    EXPECT_EQ(resources_->Instantiate("Prefabs/Broken", SceneRef()), nullptr);
    EXPECT_EQ(resources_->Instantiate("Prefabs/Broken", SceneRef()), nullptr);
    EXPECT_EQ(resources_->Instantiate("Prefabs/Missing", SceneRef()), nullptr);
    EXPECT_EQ(resources_->Instantiate("Prefabs/Shape", SceneRef()), nullptr);
    auto* unknown = resources_->Instantiate("Prefabs/Unknown", SceneRef());
    ASSERT_NE(unknown, nullptr) << "an unknown component is skipped, the rest loads";
    EXPECT_NE(unknown->GetComponent<Pointer>(), nullptr);
    EXPECT_EQ(log.Count("Broken.json"), 1);
    EXPECT_EQ(log.Count("Prefabs/Missing"), 1);
    EXPECT_EQ(log.Count("Shape.json"), 1);
    EXPECT_EQ(log.Count("NoSuchThing"), 1);
    EXPECT_EQ(resources_->LoadText("../outside"), std::nullopt);
}

TEST_F(TemplateTest, BadFieldsAndDanglingReferencesAreLoggedAndLeftAlone) {
    Write("Prefabs/Odd", R"({"components": [{"type": "Pointer", "speed": "fast",
                                             "target": {"ref": "Nowhere"}}]})");
    testsupport::LogCapture log;
    auto* odd = resources_->Instantiate("Prefabs/Odd", SceneRef());
    ASSERT_NE(odd, nullptr);
    EXPECT_FLOAT_EQ(odd->GetComponent<Pointer>()->speed, 0.0f);
    EXPECT_FALSE(odd->GetComponent<Pointer>()->target);
    EXPECT_TRUE(log.Contains("\"speed\""));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

}  // namespace
