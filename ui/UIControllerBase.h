#pragma once
// The screen controller: owns the GUI layers of the game scene (home, play with its pause
// layer, tutorial text and coin counter, game over, stage clear, options, message window),
// shows and hides them for the game flow and the player controller, answers which screen is
// current, and writes every label: the translated texts once, when initialised, in the
// language current then; the level and coin total on the home screen; the coins of a play.
//
// The layers are set in the scene (fields "UIHomeLayer", "UIPlayLayer", "UIOptionsLayer",
// "UIDebugLayer", "UIGameOverLayer", "UIStageClearLayer", "UIMessageWindow",
// "UIEffectLayer"). Label paths are relative to their layer. A label path that a layer lacks
// is logged with the layer and the path, and the write is skipped.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "ui/UIScreens.h"

namespace engine::gui {
class RichLabel;
}

namespace tavi {
class OptionsUtils;
class TranslationService;
}  // namespace tavi

namespace rooftops {

class GameController;

class UIControllerBase : public engine::Component {
public:
    UIControllerBase();

    void ReadFields(const engine::FieldReader& fields) override;
    // Button commands: "ShowOptionsLayer", "HideOptionsLayer", "HideMessageWindow" and
    // "ShowMessageWindow KEY" (the key of the message text).
    bool Invoke(std::string_view command) override;

    // Stores the controller, finds the play layer's objects and writes the translated labels.
    void Initialize(GameController* gameController);
    UIScreens GetCurrentScreen() const;

    void ShowHome(std::int32_t currentLevel, std::int32_t currentCoins);
    void ShowPlay();
    void ShowStageClear(std::int32_t currentLevel);
    void ShowGameOver(std::int32_t currentLevel);
    void ShowPlayPause();
    void HidePlayPause();
    void ShowMessageWindow(std::string_view translationMessage);
    void HideMessageWindow();
    void ShowOptionsLayer();
    void HideOptionsLayer();
    // Writes the twenty translated labels of the layers.
    void RepaintText();

    // The phone's back button (Escape on the desktop) presses the button that closes or
    // leaves what is on top: the message window's or the options panel's close button, a
    // result panel's button, the pause layer's resume button, the play screen's pause button.
    // On the home screen it does nothing.
    void Update() override;

protected:
    void SetTranslation(const engine::ObjectHandle& parentObject, std::string_view subObjectId,
                        std::string_view translationId);
    void SetTranslation(const engine::ObjectHandle& parentObject, std::string_view subObjectId,
                        std::string_view translationId, std::int32_t parameter);
    // Writes `text` to the rich-text and the plain label of the object at `subObjectId` under
    // `parentObject`; an empty text goes to the labels of `parentObject` itself instead.
    void SetText(const engine::ObjectHandle& parentObject, std::string_view subObjectId,
                 std::string_view text);

    engine::ObjectHandle UIHomeLayer;
    engine::ObjectHandle UIPlayLayer;
    engine::ObjectHandle UIOptionsLayer;
    engine::ObjectHandle UIDebugLayer;
    engine::ObjectHandle UIGameOverLayer;
    engine::ObjectHandle UIStageClearLayer;
    engine::ObjectHandle UIMessageWindow;
    engine::ObjectHandle UIEffectLayer;
    tavi::TranslationService& translationService;
    tavi::OptionsUtils& optionsUtils;
    engine::Handle<GameController> gameController;
    engine::ObjectHandle UIPlayPauseLayer;
    engine::ObjectHandle UIPlayTutorial;
    engine::Handle<engine::gui::RichLabel> UIPlayCoinsText;

private:
    void AssignUIObjects();
    void HideAllScreens();
    // The button that the back button presses on the current screen, or nullptr.
    engine::GameObject* BackButtonTarget() const;
};

}  // namespace rooftops
