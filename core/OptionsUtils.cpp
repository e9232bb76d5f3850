/*
 * Keeps the flags in memory and writes each change through to Settings under the key that
 * LoadOptions reads, so the getters are answered without touching the store.
 */
#include "core/OptionsUtils.h"

#include "core/Constants.h"
#include "core/Settings.h"

namespace tavi {

OptionsUtils& OptionsUtils::Instance() {
    static OptionsUtils instance;
    return instance;
}

// A stored entry that is not an integer also gives true here, since LoadBool falls back to its
// default.
void OptionsUtils::LoadOptions() {
    sfxEnable = Settings::LoadBool(Constants::SettingsOptionsSFX, true);
    musicEnable = Settings::LoadBool(Constants::SettingsOptionsMusic, true);
    vibrationEnable = Settings::LoadBool(Constants::SettingsOptionsVibration, true);
}

void OptionsUtils::SetSfxStatus(bool enabled) {
    sfxEnable = enabled;
    Settings::Save(Constants::SettingsOptionsSFX, enabled);
}

void OptionsUtils::SetMusicStatus(bool enabled) {
    musicEnable = enabled;
    Settings::Save(Constants::SettingsOptionsMusic, enabled);
}

void OptionsUtils::SetVibrationStatus(bool enabled) {
    vibrationEnable = enabled;
    Settings::Save(Constants::SettingsOptionsVibration, enabled);
}

}  // namespace tavi
