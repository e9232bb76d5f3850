#pragma once
// The screen controller placed in the game scene: the generic screen operations of
// UIControllerBase plus the play screen's tutorial text and coin counter.

#include <cstdint>
#include <string_view>

#include "ui/UIControllerBase.h"

namespace rooftops {

class UIController final : public UIControllerBase {
public:
    // Also "UIPlayShowTutorial" and "UIPlayHideTutorial" besides the base's commands.
    bool Invoke(std::string_view command) override;

    void UIPlayShowTutorial();
    void UIPlayHideTutorial();
    // Writes the coins of the current play, as a plain number, to the play layer's counter.
    void UIPlayUpdateUI(std::int32_t stageCoins);
};

}  // namespace rooftops
