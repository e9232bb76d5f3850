#pragma once
// The screens of the game. The current one is read back from which layers are active
// (UIControllerBase::GetCurrentScreen); the names are also the screen names that analytics
// reports.

#include <string_view>

namespace rooftops {

enum class UIScreens { HOME = 0, PLAY = 1, OPTION = 2, GAME_OVER = 3, GAME_CLEAR = 4 };

constexpr std::string_view UIScreenName(UIScreens screen) {
    switch (screen) {
        case UIScreens::HOME:
            return "HOME";
        case UIScreens::PLAY:
            return "PLAY";
        case UIScreens::OPTION:
            return "OPTION";
        case UIScreens::GAME_OVER:
            return "GAME_OVER";
        case UIScreens::GAME_CLEAR:
            return "GAME_CLEAR";
    }
    return "HOME";
}

}  // namespace rooftops
