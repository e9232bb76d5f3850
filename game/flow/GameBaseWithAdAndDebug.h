#pragma once
// A step of the controller chain kept for the debug tools of the phone build; it adds nothing.

#include "game/flow/GameBaseWithAd.h"

namespace rooftops {

class GameBaseWithAdAndDebug : public GameBaseWithAd {};

}  // namespace rooftops
