#include "core/TaviCoreController.h"

#include "core/Constants.h"
#include "core/Settings.h"

namespace tavi {

void TaviCoreController::Awake() {
    LoadLanguages();
}

void TaviCoreController::LoadLanguages() {
    const std::string saved = Settings::LoadString(Constants::SettingsSavedLanguage, "");
    if (!saved.empty()) {
        // An unsupported saved code stays saved: English is used, the choice is not replaced.
        TranslationService::SetLocale(std::string_view(saved));
        return;
    }
    TranslationService::AutoDetectLocale();
    Settings::Save(Constants::SettingsSavedLanguage, translationService.GetStringLocale());
}

}  // namespace tavi
