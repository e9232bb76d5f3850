#pragma once
// The game flow controller placed in the game scene. When created it wires the screen
// controller, the stage generator and the player controller together and loads the options;
// when started it shows the home screen. It carries the commands that the scene's buttons
// invoke (the Control... operations) and the callbacks by which the player controller
// reports coins, arrival on a building and death.
//
// Two choices of this build: reaching the final building stores the new coin total and the
// next stage number, together and once, so that a quit or a kill on the stage-clear screen
// keeps the clear (leaving that screen only returns home); and every return to the home
// screen stops a pending result screen.

#include <string_view>

#include "game/flow/GameBaseWithAdAndDebug.h"

namespace rooftops {

class GameController final : public GameBaseWithAdAndDebug {
public:
    void Awake() override;
    void StartStep() override;
    bool Invoke(std::string_view command) override;

    // Commands of the scene's controls.
    void ControlShowHome();
    void ControlPlayGame();
    void ControlGamePause() override;
    void ControlGameResume();
    void ControlGameCancel();
    void ControlGameOver();
    void ControlStageClear();
    void ControlGoToHomeAfterGameOver();
    void ControlGoToHomeAfterStageClear();

    // Outcomes reported by the player controller.
    void OnGameOver();
    // True when the building reached was the last one: the stage is cleared.
    bool OnBuildComplete();
    void OnGetCoin(int coins);

private:
    // Adds the play's coins to the total and stores it with the next stage number, in one
    // transaction, once per play.
    void StoreStageClear();

    bool flagClearStored = false;
};

}  // namespace rooftops
