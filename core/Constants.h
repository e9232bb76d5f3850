#pragma once
// The framework's shared constants: the settings keys (each key is the text of its own
// name), the log prefix, the frame rate and fixed physics step, the boot wait, the values of
// the slow-motion curve and the delays of the reminder notifications.

#include <array>
#include <cstdint>

namespace tavi {

struct Constants {
    Constants() = delete;

    // Settings keys, with the kind each holds.
    static constexpr const char* SettingsSavedLanguage = "SettingsSavedLanguage";  // string
    static constexpr const char* SettingsInstalledDay = "SettingsInstalledDay";    // 64-bit, ms
    static constexpr const char* SettingsOptionsSFX = "SettingsOptionsSFX";        // bool
    static constexpr const char* SettingsOptionsMusic = "SettingsOptionsMusic";    // bool
    static constexpr const char* SettingsOptionsVibration = "SettingsOptionsVibration";  // bool
    static constexpr const char* SettingsCoins = "SettingsCoins";                        // int
    static constexpr const char* SettingsCurrentStage = "SettingsCurrentStage";          // int

    // Prefix of every log message of the framework and of the game flow.
    static constexpr const char* CoreNameLog = "[TaviCore]: ";

    static constexpr std::int32_t GameFrameRate = 60;
    // Fixed physics step at time scale 1.
    static constexpr float GameFrameRateEachFrame = 0.01666f;
    // Real seconds since start-up that the boot scene shows at least.
    static constexpr float LoadScreenWaitTime = 0.5f;

    // Slow motion: the time-scale floor, the length of the easing up, and the 0.1 steps.
    static constexpr float SlowMotionFadeInTime = 0.1f;
    static constexpr float SlowMotionFadeOutTime = 3.0f;
    static constexpr float SlowMotionMaxReduceTime = 0.1f;
    static constexpr float SlowMotionFadeInEachFrame = 0.1f;

    // Hours after each start at which a reminder notification is due.
    static constexpr std::array<std::int32_t, 1> NotificationsHourList{48};
};

}  // namespace tavi
