#pragma once
// The real game scene on a headless engine, for tests that play it: the scene's controllers,
// its GUI objects by path, and holds on the screen through the real input path.

#include <functional>
#include <string>

#include "support/EngineFixture.h"

namespace rooftops {
class GameController;
class LadderController;
class PlayerController;
class StageController;
class UIController;
}  // namespace rooftops

namespace testsupport {

class GameSceneFixture : public EngineFixture {
protected:
    // Frames a ladder part takes to grow: 0.2 s at the headless 1/60 s step.
    static constexpr int kFramesPerPart = 12;

    void TearDown() override;

    // Loads the game scene and runs its first two frames. With a language, it is the saved
    // one; without, the scene chooses as on a first start.
    void LoadGame(const char* language = nullptr);

    // The object at `path` (a test failure when there is none).
    engine::GameObject* Object(const std::string& path);
    // Whether the object at `path` is active in the hierarchy.
    bool Shown(const std::string& path);
    // The text of the plain label, else the rich-text label, at `path`.
    std::string Text(const std::string& path);

    // Runs a command on the components of the "Game" object; false when none takes it.
    bool Command(const std::string& command);
    // The home screen's play command, and one frame.
    void StartPlay();
    // Holds the screen centre for `frames` frames (the frame the finger goes down included),
    // then lifts.
    void Hold(int frames);
    // Holds long enough for `parts` parts and half a part more.
    void HoldForParts(int parts) { Hold(parts * kFramesPerPart + kFramesPerPart / 2); }
    // The parts that land the ladder's end on the middle of the next roof.
    int PartsToLandOnNext();

    rooftops::GameController* game = nullptr;
    rooftops::UIController* ui = nullptr;
    rooftops::StageController* stage = nullptr;
    rooftops::PlayerController* player = nullptr;
    rooftops::LadderController* ladder = nullptr;
};

}  // namespace testsupport
