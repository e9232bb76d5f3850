#pragma once
// An engine subsystem that takes part in the frame besides the components: physics at each
// fixed step, tweens after the timed sequences, the camera after late updates.

namespace engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void FixedStep(float step) { (void)step; }
    virtual void AfterSequences() {}
    virtual void AfterLateUpdate() {}
    // Objects are about to be destroyed for a scene load.
    virtual void BeforeSceneClear() {}
};

}  // namespace engine
