/*
 * Moves the game between home, play, pause and results by directing the screen, stage and player
 * controllers. ControlPlayGame opens a play by zeroing its coins and rearming the one-time store
 * of a clear; coins and reached buildings then come in through OnGetCoin and OnBuildComplete,
 * until ControlGameOver, ControlGameCancel or ControlStageClear ends it. The two result screens
 * appear through delayed sequences, which ControlShowHome stops. Awake has to link the controllers
 * before StartStep shows the home screen.
 */
#include "game/flow/GameController.h"

#include "core/Constants.h"
#include "core/OptionsUtils.h"
#include "core/Saturating.h"
#include "core/Settings.h"
#include "engine/render/VirtualCamera.h"
#include "game/GameConstants.h"
#include "game/player/PlayerController.h"
#include "game/stage/StageController.h"
#include "ui/UIController.h"

namespace rooftops {

void GameController::Awake() {
    if (uIController)
        uIController->Initialize(this);
    if (stageController)
        stageController->Initialize();
    // The player is handed the stage, so the stage's own setup comes first.
    if (playerController)
        playerController->Initialize(stageController.Get(), this);
    optionsUtils.LoadOptions();
}

void GameController::StartStep() {
    // The base step loads totalCoins, which ControlShowHome passes to the home screen, so it has
    // to run first.
    GameBase::StartStep();
    ControlShowHome();
}

// Maps a command name to its method and returns false for an unknown name. ControlStageClear,
// OnBuildComplete and OnGetCoin cannot be reached by name.
bool GameController::Invoke(std::string_view command) {
    if (command == "ControlShowHome")
        ControlShowHome();
    else if (command == "ControlPlayGame")
        ControlPlayGame();
    else if (command == "ControlGamePause")
        ControlGamePause();
    else if (command == "ControlGameResume")
        ControlGameResume();
    else if (command == "ControlGameCancel")
        ControlGameCancel();
    else if (command == "ControlGameOver")
        ControlGameOver();
    else if (command == "ControlGoToHomeAfterGameOver")
        ControlGoToHomeAfterGameOver();
    else if (command == "ControlGoToHomeAfterStageClear")
        ControlGoToHomeAfterStageClear();
    else if (command == "OnGameOver")
        OnGameOver();
    else
        return false;
    return true;
}

void GameController::ControlShowHome() {
    // A result screen still waiting would otherwise appear over the fresh home screen.
    StopAllSequences();
    if (uIController && stageController) {
        uIController->ShowHome(stageController->CurrentStage(), totalCoins);
    }
    if (stageController)
        stageController->DrawStage();
    if (playerController)
        playerController->DrawPlayer();
    if (lensryVirtualCamera)
        lensryVirtualCamera->SetEnabled(true);
}

void GameController::ControlPlayGame() {
    stageCoins = 0;
    flagClearStored = false;
    flagPlaying = true;
    if (uIController)
        uIController->ShowPlay();
    if (playerController)
        playerController->StartMovement();
    if (uIController) {
        uIController->UIPlayShowTutorial();
        uIController->UIPlayUpdateUI(stageCoins);
    }
}

void GameController::ControlGamePause() {
    if (uIController)
        uIController->ShowPlayPause();
    effectSlowMotion->Pause();
    if (playerController)
        playerController->StopMovement();
}

void GameController::ControlGameResume() {
    if (uIController)
        uIController->HidePlayPause();
    effectSlowMotion->PauseCancel();
    if (playerController)
        playerController->StartMovement();
}

void GameController::ControlGameCancel() {
    flagPlaying = false;
    // A cancel can follow a pause, so the pause effect is lifted here; otherwise it would carry
    // over to the home screen.
    effectSlowMotion->PauseCancel();
    if (playerController)
        playerController->StopMovement();
    ControlShowHome();
    stageCoins = 0;
}

void GameController::ControlGameOver() {
    if (playerController)
        playerController->StopMovement();
    flagPlaying = false;
    // The coins of a lost play are dropped: only StoreStageClear adds them to the total.
    stageCoins = 0;
    StartSequence(ShowGameOverScreenAfter(GameConstants::ShowGameOverAfterTime));
}

void GameController::ControlStageClear() {
    flagPlaying = false;
    if (playerController)
        playerController->StopMovement();
    StoreStageClear();
    StartSequence(ShowStageClearScreenAfter(GameConstants::ShowStageClearAfterTime));
}

void GameController::ControlGoToHomeAfterGameOver() {
    ControlShowHome();
}

void GameController::ControlGoToHomeAfterStageClear() {
    // The clear was stored when the final building was reached.
    ControlShowHome();
}

void GameController::StoreStageClear() {
    if (flagClearStored)
        return;
    flagClearStored = true;
    // With a total of 120 and 15 coins from this play, 135 is saved. stageCoins keeps its 15 until
    // another command clears it, so the flag above is what stops a second call from adding them
    // again.
    totalCoins = tavi::AddSaturating(totalCoins, stageCoins);
    // Both or neither: a kill between two commits would keep the coins with the stage still to
    // play, and the stage could be played again for its coins.
    tavi::Settings::Batch batch;
    // The batch closes when the function returns, so the stage has to advance within it as well.
    tavi::Settings::Save(tavi::Constants::SettingsCoins, totalCoins);
    if (stageController)
        stageController->AdvanceStage();
}

void GameController::OnGameOver() {
    ControlGameOver();
}

bool GameController::OnBuildComplete() {
    if (!stageController)
        return false;
    stageController->GoToNextBuild();
    // Tested after the move to the next building, so the answer concerns the one just reached. By
    // the time the caller gets true, ControlStageClear has already stopped the player.
    if (stageController->IsLastBuild()) {
        ControlStageClear();
        return true;
    }
    return false;
}

void GameController::OnGetCoin(int coins) {
    stageCoins = tavi::AddSaturating(stageCoins, coins);
    if (uIController)
        uIController->UIPlayUpdateUI(stageCoins);
}

}  // namespace rooftops
