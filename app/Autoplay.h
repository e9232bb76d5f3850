#pragma once
// The autoplay bot: plays stage after stage through the real input path, the way a player
// would. It looks only at what a player sees (which screen is up, the buildings and their
// roof markers, the character, the ladder as it grows and lands, the chest) and acts only by
// feeding touches into engine::Input: a tap on the touch-to-play area, a hold on the screen
// for as many ladder parts as land the ladder's end on the next roof (on the chest when one is
// in reach, else on the middle of the roof), a release, and taps on the result screens'
// close buttons. With a miss probability it sometimes misses on purpose, alternating a
// ladder that is too short and one that is too long.
//
// It prints one line per crossing and one per result screen to its output, and a summary at
// the end:
//
//   crossing stage=1 from=0 to=1 parts=12 end_z=23.41 coin=taken result=landed
//   stage-clear coins=2 total=2
//   game-over
//   autoplay: crossings=9 landed=8 fell=1 stages_cleared=2 coins=3 frames=4210 wall_ms=35
//
// The app calls OnFrameStart from the engine's frame-start hook, after input polling and
// before the frame's updates, so a touch fed there is seen by that frame.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>

#include "engine/gui/GuiLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
}

namespace rooftops {

struct AutoplayOptions {
    // Chance, from 0 to 1, that a crossing is missed on purpose.
    float missProbability = 0.0f;
    // The bot is finished once this many stages have ended (result screen closed); 0: never.
    int stages = 0;
    // Seed of the bot's own choices (misses), kept apart from the game's random source so
    // that the bot does not change the stages that the game draws.
    std::uint64_t seed = 1;
    // Where a GUI object's centre lies on the screen; nothing when it is not an active GUI
    // object. Clicks on screens' buttons go there. By default, the laid-out GUI's own centre.
    std::function<std::optional<glm::vec2>(const engine::GameObject&)> guiLocator =
        engine::gui::ScreenCenterOf;
};

class Autoplay {
public:
    // Crossing lines and the summary go to `out`.
    Autoplay(engine::Engine& engine, AutoplayOptions options);
    Autoplay(engine::Engine& engine, AutoplayOptions options, std::ostream& out);

    void OnFrameStart(std::int64_t frame);
    // True once the requested number of stages has ended.
    bool Finished() const { return finished_; }
    void PrintSummary(std::ostream& out) const;

    int Crossings() const { return crossings_; }
    int Landed() const { return landed_; }
    int Fell() const { return fell_; }
    int StagesCleared() const { return stagesCleared_; }
    int StagesEnded() const { return stagesEnded_; }
    int Coins() const { return clearedCoins_; }

private:
    enum class Phase { Idle, Holding, Launching, Walking, AwaitResult, ClosingResult };
    enum class Coin { None, Taken, Missed };

    // What one crossing aims for and how it came out.
    struct Crossing {
        int from = 0;
        int to = 1;
        int targetParts = 1;
        int parts = 0;
        float endZ = 0.0f;
        Coin coin = Coin::None;
        engine::ObjectHandle chest;
        double pressTime = 0.0;
        double releaseTime = 0.0;
        int lastSeenParts = 0;
        double lastGrowthTime = 0.0;
        float lowestWalkY = 0.0f;
        glm::vec3 targetWait{0.0f};  // the wait point on the roof ahead (roofs stay put)
        glm::vec3 lastPosition{0.0f};
        bool seenWalking = false;
    };

    struct Roof {
        float ladderZ = 0.0f;  // the ladder point on this roof
        float startZ = 0.0f;   // near edge of the roof
        float endZ = 0.0f;     // far edge
        glm::vec3 wait{0.0f};  // where the character stands
        engine::ObjectHandle chest;
    };

    void Step();
    void StepIdle();
    void StepHolding();
    void StepLaunching();
    void StepWalking();
    void StepResult();

    bool OnHomeScreen();
    bool ReadyToBuild(int& building);
    int PlanParts(const Roof& from, const Roof& to);
    std::optional<Roof> RoofOf(int building);
    int BuildingCount();
    void PrintCrossing(bool landed);
    static const char* CoinText(Coin coin);
    void EndStage();

    // The screens' layers the bot looks at.
    enum class Screen { Home, Play, Options, GameOver, StageClear };
    static constexpr std::size_t kScreens = 5;
    // The shown parts of the ladder as last counted, and the layer's layout count then.
    struct LadderCount {
        engine::ObjectHandle ladder;
        std::uint64_t version = 0;
        int parts = 0;
        engine::ObjectHandle last;
    };

    engine::GameObject* Layer(Screen screen);
    engine::GameObject* LayerChild(Screen layer, const char* path);
    engine::GameObject* Character();
    engine::GameObject* LadderLayer();
    int LadderParts(engine::GameObject** lastPart);
    engine::GameObject* Builds();
    bool Click(engine::GameObject* button);
    void Press();
    void Release();
    double GameTime() const;

    engine::Engine& engine_;
    AutoplayOptions options_;
    std::ostream& out_;
    std::mt19937_64 choices_;
    std::chrono::steady_clock::time_point startedAt_;

    Phase phase_ = Phase::Idle;
    Crossing crossing_;
    int idleFrames_ = 0;
    int resultFrames_ = 0;
    bool resultPrinted_ = false;
    bool nextMissShort_ = true;
    bool pointerDown_ = false;
    int clickFingerToLift_ = -1;
    bool finished_ = false;

    int stageNumber_ = 1;
    int stageCoins_ = 0;
    int totalCoins_ = 0;
    int crossings_ = 0;
    int landed_ = 0;
    int fell_ = 0;
    int stagesCleared_ = 0;
    int stagesEnded_ = 0;
    int clearedCoins_ = 0;
    std::int64_t frames_ = 0;

    std::array<engine::ObjectHandle, kScreens> layers_;
    LadderCount ladderCount_;
    engine::ObjectHandle builds_;
    engine::ObjectHandle ladderLayer_;
    engine::ObjectHandle character_;
};

}  // namespace rooftops
