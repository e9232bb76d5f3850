#pragma once
// Frame pacing for the windowed loop: how long to wait so that frames start at the target
// frame rate. Deadlines advance by whole periods, so short sleeps and long frames even out;
// a frame that runs more than a period late starts the schedule afresh instead of rushing to
// catch up. Plain arithmetic on seconds, so it is testable without a clock.

namespace engine {

class FramePacer {
public:
    // Seconds to wait from `now` (seconds on a steady clock) before the next frame starts,
    // at `framesPerSecond`; 0 when the rate is unlimited (0 or below) or the frame is late.
    double WaitBeforeNextFrame(double now, int framesPerSecond);

private:
    double nextFrame_ = -1.0;
    int rate_ = 0;
};

}  // namespace engine
