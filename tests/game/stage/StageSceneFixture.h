#pragma once
// A headless engine with the game scene's stage layer (and, when asked, the ladder layer)
// instantiated from their real files, and the global random source seeded per test.

#include <cstdint>

#include "engine/platform/Random.h"
#include "game/ladder/LadderController.h"
#include "game/stage/StageController.h"
#include "support/EngineFixture.h"

namespace gametest {

class StageSceneFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Random::Global().Seed(20240611);
        stageRoot = Eng().resources().Instantiate("Scenes/Game/Stage", SceneRef());
        ASSERT_NE(stageRoot, nullptr);
        stage = stageRoot->GetComponent<rooftops::StageController>();
        ASSERT_NE(stage, nullptr);
        stage->Initialize();
    }

    // The ladder layer, initialised on the stage as the player controller does.
    rooftops::LadderController* AddLadder() {
        engine::GameObject* root = Eng().resources().Instantiate("Scenes/Game/Ladder", SceneRef());
        if (root == nullptr)
            return nullptr;
        auto* ladder = root->GetComponent<rooftops::LadderController>();
        if (ladder != nullptr)
            ladder->Initialize(stage);
        return ladder;
    }

    engine::GameObject* Builds() const { return stageRoot->Find("Builds"); }

    engine::GameObject* stageRoot = nullptr;
    rooftops::StageController* stage = nullptr;
};

}  // namespace gametest
