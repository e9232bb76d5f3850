#pragma once
// What a crossing reports to the component that started it (the player controller): the
// character fell, stood at the ladder's far end on the next roof, or reached the next
// building's wait point. The walk holds its listener by a weak handle, so a listener that is
// destroyed mid-crossing simply hears nothing; and a handle, unlike a callback that captures
// one, costs no heap allocation per crossing.

#include "engine/scene/Component.h"

namespace rooftops {

class WalkListener : public engine::Component {
public:
    // The crossing ended in a fall (the ladder short of the next roof or beyond it).
    virtual void OnDead() = 0;
    // The character stands on the ladder's far end; the walk to the wait point follows.
    virtual void OnLadderInPosition() = 0;
    // The character reached the next building's wait point.
    virtual void OnBuildComplete() = 0;
};

}  // namespace rooftops
