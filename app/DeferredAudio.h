#pragma once
// Opens the sound device and makes the game's sounds one frame after start-up, while the boot
// splash is showing, so that neither holds back the first picture. Until then the silent
// service answers; nothing plays during the boot scene anyway.

#include <cstdint>

#include "engine/FrameSystem.h"

namespace rooftops {

class DeferredAudio final : public engine::FrameSystem {
public:
    // `openDevice` false keeps the silent service for the whole run. `afterFirstTouch`: the
    // device opens in the frame of the first touch or click instead (a browser plays sound
    // only after a gesture, and opening it there costs the page's start-up most of a second).
    explicit DeferredAudio(bool openDevice, bool afterFirstTouch = false)
        : openDevice_(openDevice), afterFirstTouch_(afterFirstTouch) {}

    void AfterLateUpdate() override;

private:
    // The device opens in the second frame, after the first one has been drawn.
    static constexpr int kOpenInFrame = 2;

    bool openDevice_;
    bool afterFirstTouch_;
    bool done_ = false;
    int frames_ = 0;
};

}  // namespace rooftops
