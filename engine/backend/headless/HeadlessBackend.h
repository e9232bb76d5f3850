#pragma once
// The backend without a window: a fixed 1/60 s step of simulated time per frame, a
// 1080 x 1920 screen that matches the GUI's reference canvas, no drawing and no waiting, so a
// run with a seed is the same every time. With real-time pacing (headless audio), frames are
// spread over real time instead.

#include "engine/backend/Backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    static constexpr double kStep = 1.0 / 60.0;

    explicit HeadlessBackend(bool paceToRealTime = false) : paceToRealTime_(paceToRealTime) {}

    void Poll(Engine& engine) override { (void)engine; }
    double FrameStep(Engine& engine) override {
        (void)engine;
        return kStep;
    }
    void WaitForNextFrame(Engine& engine) override;
    glm::vec2 ScreenSize() const override { return {1080.0f, 1920.0f}; }
    bool IsHeadless() const override { return true; }

private:
    bool paceToRealTime_;
    double nextFrameAt_ = 0.0;
};

}  // namespace engine
