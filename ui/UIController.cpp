/*
 * Adds the tutorial commands and the coin counter to the base controller. They work through
 * handles that the base fills in Initialize; while a handle is empty, the matching call does
 * nothing.
 */
#include "ui/UIController.h"

#include <string>

#include "engine/gui/RichLabel.h"

namespace rooftops {

bool UIController::Invoke(std::string_view command) {
    if (command == "UIPlayShowTutorial") {
        UIPlayShowTutorial();
    } else if (command == "UIPlayHideTutorial") {
        UIPlayHideTutorial();
    } else {
        // The base's result tells the caller whether the command was known.
        return UIControllerBase::Invoke(command);
    }
    return true;
}

void UIController::UIPlayShowTutorial() {
    if (UIPlayTutorial)
        UIPlayTutorial->SetActive(true);
}

void UIController::UIPlayHideTutorial() {
    if (UIPlayTutorial)
        UIPlayTutorial->SetActive(false);
}

void UIController::UIPlayUpdateUI(std::int32_t stageCoins) {
    if (UIPlayCoinsText)
        UIPlayCoinsText->SetText(std::to_string(stageCoins));
}

}  // namespace rooftops
