#pragma once
// The player's three on/off options (sound effects, music, vibration), one instance for the
// whole app. All three read true until LoadOptions takes the stored values; each setter
// stores its flag at once (1 or 0), so a change survives the app being killed right after.
// Nothing here plays or silences sound: the flags are stored, shown and toggled.

namespace tavi {

class OptionsUtils final {
public:
    static OptionsUtils& Instance();

    OptionsUtils(const OptionsUtils&) = delete;
    OptionsUtils& operator=(const OptionsUtils&) = delete;

    bool SfxEnable() const { return sfxEnable; }
    bool MusicEnable() const { return musicEnable; }
    bool VibrationEnable() const { return vibrationEnable; }

    // Reads the three flags from the settings (each defaults to true and is stored then).
    void LoadOptions();
    void SetSfxStatus(bool enabled);
    void SetMusicStatus(bool enabled);
    void SetVibrationStatus(bool enabled);

private:
    friend class OptionsUtilsTestAccess;  // fresh instances for tests
    OptionsUtils() = default;

    bool sfxEnable = true;
    bool musicEnable = true;
    bool vibrationEnable = true;
};

}  // namespace tavi
