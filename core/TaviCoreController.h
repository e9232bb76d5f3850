#pragma once
// Chooses the language when the game scene is created: the one saved in the settings, or,
// on a first start, the device's language, which is then saved. It has to wake before any
// component asks for a text, since labels are written once when their screens are set up.

#include "core/TranslationService.h"
#include "engine/scene/Component.h"

namespace tavi {

class TaviCoreController final : public engine::Component {
public:
    void Awake() override;

private:
    void LoadLanguages();

    TranslationService& translationService = TranslationService::Instance();
};

}  // namespace tavi
