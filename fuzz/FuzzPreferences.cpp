// The preferences store opened on a file of any content: it opens (moving a damaged file
// aside when it has to), reads, takes new writes, and a write that reported no failure is
// there when the store is opened again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/prefs/Preferences.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzzsupport::ScratchRoot() / "prefs";
    std::filesystem::create_directories(folder);
    fuzzsupport::EmptyFolder(folder);
    const auto file = folder / "prefs.sqlite";
    fuzzsupport::WriteBytes(file, data, size);
    fuzzsupport::Engine();  // quiet logging

    {
        auto store = engine::Preferences::Open(file);
        (void)store->GetInt("SettingsCoins", 0);
        (void)store->GetFloat("SettingsCoins", 0.0f);
        (void)store->GetString("SettingsSavedLanguage", "");
        (void)store->KindOf("SettingsOptionsSFX");
        fuzzsupport::TakeErrorCount();
        store->SetInt("SettingsCoins", 7);
        store->SetString("SettingsSavedLanguage", "es");
        store->SetFloat("Volume", 0.5f);
        if (fuzzsupport::TakeErrorCount() > 0)
            return 0;  // a failed write was reported: nothing to hold it to
    }
    auto reopened = engine::Preferences::Open(file);
    if (reopened->GetInt("SettingsCoins", -1) != 7 ||
        reopened->GetString("SettingsSavedLanguage") != "es" ||
        reopened->GetFloat("Volume", -1.0f) != 0.5f)
        fuzzsupport::Fail("a write that reported no failure was lost on reopening");
    fuzzsupport::TakeErrorCount();
    return 0;
}
