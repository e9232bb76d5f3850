// The scene loader reads the templates of the folders it is told to preload along with a scene.

#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/EngineFixture.h"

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

}  // namespace
