#pragma once
// A step of the controller chain kept for the advert flows of the phone build; it adds nothing
// on the desktop.

#include "game/flow/GameBase.h"

namespace rooftops {

class GameBaseWithAd : public GameBase {};

}  // namespace rooftops
