/*
 * Loads the game scene and looks up its controllers once, for the tests to drive by commands and
 * timed touches. LoadGame must come before StartPlay, Hold or PartsToLandOnNext. The controller
 * pointers do not own anything and belong to the current scene, so after a Restart the game has to
 * be loaded again.
 */
#include "support/GameSceneFixture.h"

#include "core/Settings.h"
#include "core/TranslationService.h"
#include "engine/gui/Label.h"
#include "engine/gui/RichLabel.h"
#include "game/flow/GameController.h"
#include "game/ladder/LadderController.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"
#include "support/CrossingPlan.h"
#include "ui/UIController.h"

namespace testsupport {

void GameSceneFixture::TearDown() {
    // The engine goes first, so whatever its teardown does to the translation service is wiped by
    // the reset that follows.
    EngineFixture::TearDown();
    // The translation service is one per process; leave it fresh for the next test.
    tavi::TranslationService::ResetState();
}

void GameSceneFixture::LoadGame(const char* language) {
    if (language != nullptr) {
        tavi::TranslationService::ResetState();
        // Saved before the scene loads, so the choice is already there when the scene starts.
        tavi::Settings::Save("SettingsSavedLanguage", language);
    }
    ASSERT_TRUE(Eng().LoadSceneNow("Game"));
    RunFrames(2);
    engine::GameObject* gameObject = SceneRef().Find("Game");
    game = gameObject ? gameObject->GetComponent<rooftops::GameController>() : nullptr;
    ui = SceneRef().FindComponent<rooftops::UIController>(true);
    stage = SceneRef().FindComponent<rooftops::StageController>(true);
    player = SceneRef().FindComponent<rooftops::PlayerController>(true);
    ladder = SceneRef().FindComponent<rooftops::LadderController>(true);
    // A failed assertion leaves only this function; the calling test carries on unless it checks
    // for fatal failures.
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ladder, nullptr);
}

engine::GameObject* GameSceneFixture::Object(const std::string& path) {
    engine::GameObject* object = SceneRef().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object;
}

bool GameSceneFixture::Shown(const std::string& path) {
    engine::GameObject* object = Object(path);
    return object != nullptr && object->ActiveInHierarchy();
}

// A missing object also fails the test through Object(), while an object without a label only
// yields its placeholder text.
std::string GameSceneFixture::Text(const std::string& path) {
    engine::GameObject* object = Object(path);
    if (object == nullptr)
        return "<missing>";
    if (auto* plain = object->GetComponent<engine::gui::Label>())
        return plain->Text();
    if (auto* rich = object->GetComponent<engine::gui::RichLabel>())
        return rich->Text();
    return "<no label>";
}

bool GameSceneFixture::Command(const std::string& command) {
    engine::GameObject* gameObject = SceneRef().Find("Game");
    if (gameObject == nullptr)
        return false;
    // Components are asked in order and the first that accepts the command ends the search, so
    // later ones never see it.
    for (const auto& component : gameObject->Components()) {
        if (component->Invoke(command))
            return true;
    }
    return false;
}

void GameSceneFixture::StartPlay() {
    ASSERT_TRUE(Command("ControlPlayGame"));
    RunFrames(1);
}

void GameSceneFixture::Hold(int frames) {
    Down(ScreenCentre());
    // Down() has already run one frame of the hold. HoldForParts(3) asks for 42 frames: one in
    // Down(), 41 here, and the lift takes a further frame.
    RunFrames(frames - 1);
    Up();
}

int GameSceneFixture::PartsToLandOnNext() {
    return testsupport::PartsToLandOnNext(*stage);
}

}  // namespace testsupport
