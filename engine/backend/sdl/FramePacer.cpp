#include "engine/backend/sdl/FramePacer.h"

namespace engine {

double FramePacer::WaitBeforeNextFrame(double now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        nextFrame_ = -1.0;
        return 0.0;
    }
    const double period = 1.0 / framesPerSecond;
    if (nextFrame_ < 0.0 || framesPerSecond != rate_) {
        rate_ = framesPerSecond;
        nextFrame_ = now + period;
        return 0.0;
    }
    if (now > nextFrame_ + period) {
        nextFrame_ = now + period;
        return 0.0;
    }
    // The frame that starts after this wait may itself take until the following deadline.
    const double wait = nextFrame_ - now;
    nextFrame_ += period;
    return wait > 0.0 ? wait : 0.0;
}

}  // namespace engine
