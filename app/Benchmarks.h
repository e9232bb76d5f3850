#pragma once
// The game's built-in measurements (`--benchmark NAME`) and the pieces that the benchmark
// binary shares with them. Each mode runs the real game scene on the engine the app built and
// prints one line of figures to standard output:
//
//   startup   milliseconds from exec to the first boot frame and to the first game frame
//   busiest   the crossing onto the finish building with eight followers and every fire
//             burning: logic microseconds per frame (and, in a window, render milliseconds
//             per frame and draw calls)
//   drawstage microseconds to draw a fresh stage (buildings, people, the character)
//
// A measurement never touches the player's progress: the app gives it a throwaway data folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/Autoplay.h"
#include "engine/backend/Backend.h"

namespace engine {
class Engine;
}

namespace rooftops {

class PlayerController;
class StageController;
class GameController;

// A backend that passes everything to the one it wraps; the measurement wrappers below change
// only what they time or pace.
class ForwardingBackend : public engine::Backend {
public:
    explicit ForwardingBackend(std::unique_ptr<engine::Backend> inner) : inner_(std::move(inner)) {}

    void Poll(engine::Engine& engine) override { inner_->Poll(engine); }
    double FrameStep(engine::Engine& engine) override { return inner_->FrameStep(engine); }
    void Render(engine::Engine& engine) override { inner_->Render(engine); }
    void WaitForNextFrame(engine::Engine& engine) override { inner_->WaitForNextFrame(engine); }
    void Present() override { inner_->Present(); }
    glm::vec2 ScreenSize() const override { return inner_->ScreenSize(); }
    bool IsHeadless() const override { return inner_->IsHeadless(); }
    bool LoadsScenesInBackground() const override { return inner_->LoadsScenesInBackground(); }
    int LastDrawCalls() const override { return inner_->LastDrawCalls(); }
    bool RequestScreenshot(const std::filesystem::path& file) override {
        return inner_->RequestScreenshot(file);
    }

    engine::Backend& Inner() { return *inner_; }
    const engine::Backend& Inner() const { return *inner_; }

private:
    std::unique_ptr<engine::Backend> inner_;
};

// Wraps a backend for a measurement: the same window and input, but frames advance by a fixed
// 1/60 s without waiting (the game reaches the measured moment as fast as its logic allows,
// and plays the same way on every run), drawing can be switched off until the moment comes,
// and each drawn frame is timed with one buffer swap (the software renderer finishes its work
// there): frames follow at once, so each one's Render swaps in the one before it once it has
// collected its own.
class BenchmarkBackend final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    double FrameStep(engine::Engine& engine) override;
    void Render(engine::Engine& engine) override;
    void WaitForNextFrame(engine::Engine& engine) override { (void)engine; }

    void SetDrawing(bool drawing) { drawing_ = drawing; }
    // Milliseconds the last drawn frame's Render took, its swap included.
    double LastFrameMilliseconds() const { return lastFrameMilliseconds_; }

private:
    bool drawing_ = true;
    double lastFrameMilliseconds_ = 0.0;
};

// The real backend, unchanged, that notes when each frame has been drawn and shown (after the
// swap, before the wait for the next frame): start-up is timed to the picture, not to the end
// of the idle time after it.
class PresentTimingBackend final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    void Render(engine::Engine& engine) override;

    // Wall-clock nanoseconds (CLOCK_REALTIME) when the last frame had been shown.
    std::int64_t LastShownNanoseconds() const { return lastShown_; }

private:
    std::int64_t lastShown_ = 0;
};

// The backend that the named measurement runs on: `startup` measures the real thing, wrapped
// only to time its pictures; the others get it wrapped in a BenchmarkBackend.
std::unique_ptr<engine::Backend> BackendForBenchmark(std::string_view name,
                                                     std::unique_ptr<engine::Backend> backend);

// Drives a game to its busiest moment and tells when that moment lasts. The game scene must
// be loaded; the bot plays through the real input path, from the engine's frame-start hook,
// which this installs.
class BusiestCrossing {
public:
    static constexpr int kFollowers = 8;

    explicit BusiestCrossing(engine::Engine& engine);
    ~BusiestCrossing();
    BusiestCrossing(const BusiestCrossing&) = delete;
    BusiestCrossing& operator=(const BusiestCrossing&) = delete;

    // From the home screen: redraws the stage until its buildings hold eight people, then lets
    // the bot play until the ladder is launched onto the finish building with all of them
    // following, and lights every fire of the stage. False (and a log line) when the game does
    // not get there within `maxFrames`.
    bool Reach(int maxFrames = 20000);
    // True while the crossing onto the finish lasts: from the launch until the character
    // stands on the finish roof.
    bool Lasts() const;
    std::size_t Followers() const;
    // Called when the hold onto the finish building begins, so that a windowed measurement can
    // start drawing a little before the moment.
    void SetOnFinalHold(std::function<void()> onFinalHold) {
        onFinalHold_ = std::move(onFinalHold);
    }

private:
    std::function<void()> onFinalHold_;
    std::ostream discarded_{nullptr};  // the bot's crossing lines
    engine::Engine& engine_;
    std::unique_ptr<Autoplay> bot_;
    PlayerController* player_ = nullptr;
    StageController* stage_ = nullptr;
    GameController* game_ = nullptr;
};

// People waiting on the buildings of the drawn stage.
std::size_t PeopleOnStage(const StageController& stage);

// Loads the game scene and runs frames until its home screen is up. False (logged) when the
// scene does not load.
bool OpenGameScene(engine::Engine& engine);

// Microseconds of one fresh stage (DrawStage and DrawPlayer, the previous stage thrown away),
// the mean of `repetitions` draws; a frame runs between draws.
double MeasureDrawStage(engine::Engine& engine, int repetitions);

// Runs the named measurement on the app's engine and prints its figures to `out`; the process
// exit code (2 for an unknown name, 1 when the measurement could not run).
int RunBenchmark(std::string_view name, engine::Engine& engine, std::ostream& out);

}  // namespace rooftops
