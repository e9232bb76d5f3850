// The scene loader reads the templates of the folders it is told to preload along with a scene,
// and a frame whose scene it replaces as the next frame starts is not drawn.

#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/AllComponents.h"
#include "support/EngineFixture.h"
#include "support/TestPlatformServices.h"

namespace {

using SceneLoaderTest = testsupport::EngineFixture;

TEST_F(SceneLoaderTest, APreloadedFolderIsReadWithTheSceneDownToItsSubfolders) {
    engine::Resources& resources = Eng().resources();
    ASSERT_FALSE(resources.IsLoaded("Prefabs/Build1"));
    Eng().sceneLoader().AlsoPreload("Prefabs");
    Eng().sceneLoader().AlsoPreload("NoSuchFolder");
    auto operation = Eng().sceneLoader().LoadAsync("Game");
    ASSERT_FALSE(operation->Failed());
    for (const char* name : {"Prefabs/Build1", "Prefabs/BuildFinish", "Prefabs/LadderPart",
                             "Prefabs/People/People3", "Prefabs/Player/Player1"}) {
        EXPECT_TRUE(resources.IsLoaded(name)) << name;
    }
    EXPECT_FALSE(resources.IsLoaded("Prefabs/README")) << "only templates";
    EXPECT_EQ(log_.Count("[error]"), 0);
}

// A headless backend that counts the frames it is asked to draw.
class CountingBackend final : public engine::Backend {
public:
    explicit CountingBackend(int* drawn) : drawn_(drawn) {}
    void Poll(engine::Engine&) override {}
    double FrameStep(engine::Engine&) override { return 1.0 / 60.0; }
    void Render(engine::Engine&) override { ++*drawn_; }
    glm::vec2 ScreenSize() const override { return {540, 960}; }
    bool IsHeadless() const override { return true; }

private:
    int* drawn_;
};

// Allows a held load during its Update, as the boot loader does in its timed sequence.
class AllowDuringUpdate final : public engine::Component {
public:
    std::shared_ptr<engine::SceneLoadOperation> operation;
    void Update() override {
        if (operation)
            operation->SetAllowSceneActivation(true);
    }
};

TEST(SceneLoaderFramesTest, TheFrameBeforeAReplacementIsNotDrawnAndTheNewScenesFirstIs) {
    testsupport::TempDir dataDir;
    engine::EngineConfig config;
    config.dataDir = dataDir.Path();
    config.resourcesDir = ROOFTOPS_TEST_RESOURCES;
    config.persistentPrefs = false;
    int drawn = 0;
    engine::Engine engine(std::make_unique<CountingBackend>(&drawn), config);
    rooftops::RegisterAllComponents(engine.registry());
    engine::InstallWorldServices(engine);
    engine::InstallGuiServices(engine);
    testsupport::InstallTestPlatformServices(engine);

    auto* allower = engine.scene().CreateObject("Allower")->AddComponent<AllowDuringUpdate>();
    engine.RunFrame();
    ASSERT_EQ(drawn, 1);

    // A held load: frames are drawn as usual while it waits.
    allower->operation = engine.sceneLoader().LoadAsync("Game");
    allower->operation->SetAllowSceneActivation(false);
    engine.RunFrame();
    EXPECT_EQ(drawn, 1) << "allowed during the frame: replaced as the next one starts";
    engine.RunFrame();
    EXPECT_EQ(engine.scene().FindComponent<AllowDuringUpdate>(), nullptr) << "replaced";
    EXPECT_EQ(drawn, 2) << "the new scene's first frame is drawn";

    // A load that fails leaves the scene in place, and its frames are drawn.
    testsupport::LogCapture log;
    auto failed = engine.sceneLoader().LoadAsync("NoSuchScene");
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(drawn, 4);
    EXPECT_TRUE(log.Contains("cannot be loaded"));
}

// A scene reaching a template that includes itself is read through the preload without
// running the stack out and plays without the cycle (one line names it); a scene whose
// required template is missing fails to load, and the log says which template it lacks.
TEST(SceneLoaderHostileTest, ACycleIsReadOnceAndAMissingRequiredTemplateFailsTheLoad) {
    testsupport::TempDir resources;
    testsupport::TempDir dataDir;
    const auto write = [&resources](const std::string& path, const std::string& text) {
        const auto file = resources.Path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    write("Scenes/Loop", R"({"children": [{"name": "Loop", "template": "Prefabs/Loop"}]})");
    write("Prefabs/Loop", R"({"children": [{"name": "Again", "template": "Prefabs/Loop"}]})");
    engine::EngineConfig config;
    config.dataDir = dataDir.Path();
    config.resourcesDir = resources.Path();
    config.persistentPrefs = false;
    engine::Engine engine(std::make_unique<engine::HeadlessBackend>(), config);
    testsupport::LogCapture log;

    auto looping = engine.sceneLoader().LoadAsync("Loop");
    EXPECT_FALSE(looping->Failed());
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_TRUE(looping->IsDone());
    EXPECT_NE(engine.scene().Find("Loop/Again"), nullptr);
    EXPECT_EQ(log.Count("[error]"), 1);
    EXPECT_EQ(log.Count("templates include themselves: Prefabs/Loop -> Prefabs/Loop"), 1);

    engine.sceneLoader().AlsoRequire("Prefabs/Loop");
    engine.sceneLoader().AlsoRequire("Prefabs/Build9");
    auto lacking = engine.sceneLoader().LoadAsync("Loop");
    EXPECT_TRUE(lacking->Failed());
    EXPECT_EQ(log.Count("scene \"Loop\" cannot be played without Prefabs/Build9"), 1);
    EXPECT_TRUE(log.Contains("Prefabs/Build9 not found"));
}

}  // namespace
