/*
 * Switches the game's GUI layers on and off and fills their labels. ReadFields supplies the
 * layers, then Initialize has to run so that the objects inside the play layer are found and the
 * fixed texts are written. No current screen is stored: GetCurrentScreen derives it from which
 * layers are shown, and the back button handling in Update builds on that answer. Label writes
 * made by path go through SetText, which logs a missing layer or object and carries on, so an
 * incomplete scene loses texts rather than stopping the game.
 */
#include "ui/UIControllerBase.h"

#include <fmt/format.h>

#include "core/OptionsUtils.h"
#include "core/TranslationService.h"
#include "core/Utils.h"
#include "engine/assets/FieldReader.h"
#include "engine/gui/Button.h"
#include "engine/gui/Label.h"
#include "engine/gui/RichLabel.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameController.h"
#include "ui/UIOptionsLayerController.h"

namespace rooftops {

namespace {

void SetActive(const engine::ObjectHandle& object, bool active) {
    // Layers are optional: an unset handle is skipped silently, so callers need no check of their
    // own.
    if (object)
        object->SetActive(active);
}

bool IsShown(const engine::ObjectHandle& object) {
    // Asks for the state within the hierarchy rather than the object's own flag. An unset handle
    // counts as not shown.
    return object && object->ActiveInHierarchy();
}

// Writes to every label kind the object carries.
void WriteLabels(engine::GameObject& object, std::string_view text) {
    if (auto* rich = object.GetComponent<engine::gui::RichLabel>())
        rich->SetText(text);
    if (auto* plain = object.GetComponent<engine::gui::Label>())
        plain->SetText(text);
}

// The trailing space is part of the match: "ShowMessageWindow KEY" leaves "KEY", while a bare
// "ShowMessageWindow" is not recognised.
constexpr std::string_view kShowMessageWindow = "ShowMessageWindow ";

}  // namespace

// Both services are bound as references here, so they stay the same for the component's whole
// life.
UIControllerBase::UIControllerBase()
    : translationService(tavi::TranslationService::Instance()),
      optionsUtils(tavi::OptionsUtils::Instance()) {}

void UIControllerBase::ReadFields(const engine::FieldReader& fields) {
    fields.Read("UIHomeLayer", UIHomeLayer);
    fields.Read("UIPlayLayer", UIPlayLayer);
    fields.Read("UIOptionsLayer", UIOptionsLayer);
    fields.Read("UIDebugLayer", UIDebugLayer);
    fields.Read("UIGameOverLayer", UIGameOverLayer);
    fields.Read("UIStageClearLayer", UIStageClearLayer);
    fields.Read("UIMessageWindow", UIMessageWindow);
    fields.Read("UIEffectLayer", UIEffectLayer);
}

bool UIControllerBase::Invoke(std::string_view command) {
    if (command == "ShowOptionsLayer") {
        ShowOptionsLayer();
    } else if (command == "HideOptionsLayer") {
        HideOptionsLayer();
    } else if (command == "HideMessageWindow") {
        HideMessageWindow();
    } else if (command.substr(0, kShowMessageWindow.size()) == kShowMessageWindow) {
        // The prefix has matched, so this substr starts within the command. With nothing after the
        // space, the key is empty.
        ShowMessageWindow(command.substr(kShowMessageWindow.size()));
    } else {
        return false;
    }
    return true;
}

void UIControllerBase::Initialize(GameController* controller) {
    gameController = controller;
    // Needs the layers from ReadFields. Until this has run, the pause, tutorial and coin handles
    // are empty and the calls that use them have no effect.
    AssignUIObjects();
    RepaintText();
}

void UIControllerBase::AssignUIObjects() {
    if (!UIPlayLayer) {
        engine::LogError("UI: the play layer is not set");
        return;
    }
    auto find = [&](std::string_view path) -> engine::GameObject* {
        engine::GameObject* found = UIPlayLayer->Find(path);
        if (found == nullptr)
            engine::LogError(fmt::format("UI: no object \"{}\" under the play layer", path));
        // A failed lookup is logged once here and stored as null, which later calls treat as
        // nothing to show.
        return found;
    };
    UIPlayPauseLayer = find("Root/UIPauseLayer");
    UIPlayTutorial = find("Root/TutorialText");
    // Cleared first, so that a repeated call cannot keep a label from an earlier lookup when the
    // object is no longer found.
    UIPlayCoinsText = nullptr;
    if (engine::GameObject* coins = find("Root/CoinText/Text")) {
        UIPlayCoinsText = coins->GetComponent<engine::gui::RichLabel>();
        if (!UIPlayCoinsText)
            engine::LogError("UI: the play layer's \"Root/CoinText/Text\" has no rich-text label");
    }
}

UIScreens UIControllerBase::GetCurrentScreen() const {
    // The order of these tests decides the answer, because layers overlap. ShowGameOver leaves the
    // play layer on, so with both shown the result must be GAME_OVER, not PLAY; options come first
    // because they can open over any other layer.
    if (IsShown(UIOptionsLayer))
        return UIScreens::OPTION;
    if (IsShown(UIGameOverLayer))
        return UIScreens::GAME_OVER;
    if (IsShown(UIStageClearLayer))
        return UIScreens::GAME_CLEAR;
    if (IsShown(UIPlayLayer))
        return UIScreens::PLAY;
    // HOME is the fallback and is not tested, so it is also the answer when no layer is shown at
    // all.
    return UIScreens::HOME;
}

void UIControllerBase::Update() {
    if (!tavi::Utils::InputIsBackButtonPressed())
        return;
    // Null on the home screen, and also when the layer lacks the button; the press is then
    // ignored.
    engine::GameObject* target = BackButtonTarget();
    auto* button = target ? target->GetComponent<engine::gui::Button>() : nullptr;
    // Pressed as a tap would press it: only while it is shown and can be pressed.
    if (button != nullptr && button->IsActiveAndEnabled() && button->Interactable())
        button->Click();
}

engine::GameObject* UIControllerBase::BackButtonTarget() const {
    // The message window is not one of the UIScreens values, so it has to be checked before the
    // screen is asked for.
    if (IsShown(UIMessageWindow))
        return UIMessageWindow->Find("Root/Panel/Button");
    // The layers are used below without a null check: GetCurrentScreen returns these screens only
    // after IsShown has found the matching handle set.
    switch (GetCurrentScreen()) {
        case UIScreens::OPTION:
            return UIOptionsLayer->Find("Root/Panel/ButtonClose");
        case UIScreens::GAME_OVER:
            return UIGameOverLayer->Find("Root/Panel/ButtonClose");
        case UIScreens::GAME_CLEAR:
            return UIStageClearLayer->Find("Root/Panel/ButtonClose");
        case UIScreens::PLAY:
            // Pausing does not change the screen value, so PLAY covers both states and the pause
            // layer decides between resuming and pausing.
            if (IsShown(UIPlayPauseLayer))
                return UIPlayPauseLayer->Find("Root/Resume");
            return UIPlayLayer->Find("Root/PauseButton");
        case UIScreens::HOME:
            break;
    }
    return nullptr;
}

void UIControllerBase::HideAllScreens() {
    // The pause layer is not switched here because it belongs to the play layer; ShowPlay resets
    // it.
    SetActive(UIHomeLayer, false);
    SetActive(UIPlayLayer, false);
    SetActive(UIOptionsLayer, false);
    SetActive(UIGameOverLayer, false);
    SetActive(UIStageClearLayer, false);
    SetActive(UIMessageWindow, false);
}

void UIControllerBase::ShowHome(std::int32_t currentLevel, std::int32_t currentCoins) {
    // Clears a result panel or message window left over from a play, which would otherwise stay on
    // with the home layer.
    HideAllScreens();
    SetActive(UIHomeLayer, true);
    SetText(UIHomeLayer, "Root/CoinText/Text",
            tavi::Utils::StringTextWithGroups(static_cast<float>(currentCoins), 0));
    // Written here and not in RepaintText because the text includes the level, which is known only
    // when the home screen is shown.
    SetTranslation(UIHomeLayer, "Root/LevelText", "HomeLevel", currentLevel);
}

void UIControllerBase::ShowPlay() {
    HideAllScreens();
    SetActive(UIPlayLayer, true);
    // Hiding the play layer leaves the pause layer's own flag alone. Without this reset, a play
    // left while paused would be followed by one that opens with the pause layer on.
    SetActive(UIPlayPauseLayer, false);
}

void UIControllerBase::ShowStageClear(std::int32_t currentLevel) {
    (void)currentLevel;
    // The other layers are left on, so the finished play stays behind the panel.
    SetActive(UIStageClearLayer, true);
}

void UIControllerBase::ShowGameOver(std::int32_t currentLevel) {
    (void)currentLevel;
    SetActive(UIGameOverLayer, true);
}

void UIControllerBase::ShowPlayPause() {
    SetActive(UIPlayPauseLayer, true);
}

void UIControllerBase::HidePlayPause() {
    SetActive(UIPlayPauseLayer, false);
}

void UIControllerBase::ShowMessageWindow(std::string_view translationMessage) {
    // Shown before the label is looked up, so if the label is missing the window still opens, with
    // whatever text it already had.
    SetActive(UIMessageWindow, true);
    if (!UIMessageWindow)
        return;
    engine::GameObject* text = UIMessageWindow->Find("Root/Panel/Panel/Text");
    engine::gui::Label* label =
        text != nullptr ? text->GetComponent<engine::gui::Label>() : nullptr;
    if (label == nullptr) {
        engine::LogError("UI: the message window has no label at \"Root/Panel/Panel/Text\"");
        return;
    }
    // The argument is a translation key, not the text to display.
    label->SetText(translationService.GetText(translationMessage));
}

void UIControllerBase::HideMessageWindow() {
    SetActive(UIMessageWindow, false);
}

void UIControllerBase::ShowOptionsLayer() {
    SetActive(UIOptionsLayer, true);
    if (!UIOptionsLayer)
        return;
    if (auto* panel = UIOptionsLayer->GetComponent<UIOptionsLayerController>()) {
        panel->Show();
    } else {
        // The layer is already on at this point, so without its controller it still opens, but its
        // buttons are not refreshed.
        engine::LogError("UI: the options layer has no UIOptionsLayerController");
    }
}

void UIControllerBase::HideOptionsLayer() {
    SetActive(UIOptionsLayer, false);
}

void UIControllerBase::RepaintText() {
    // These paths must match the object names in the scene. A missing layer logs one error for
    // each of its labels, five for the play layer. Labels that carry numbers are left to ShowHome
    // and UIPlayUpdateUI.
    SetTranslation(UIHomeLayer, "Root/TitleText", "HomeTitle");
    SetTranslation(UIHomeLayer, "Root/TouchToPlay", "HomeTouchToPlay");
    SetTranslation(UIHomeLayer, "Root/OptionsButton/Text", "HomeOptions");

    SetTranslation(UIPlayLayer, "Root/TutorialText", "PlayTutorialText");
    SetTranslation(UIPlayLayer, "Root/PauseButton/Text", "PlayPauseButton");
    // The pause labels are addressed from the play layer, so they do not depend on
    // UIPlayPauseLayer having been found.
    SetTranslation(UIPlayLayer, "Root/UIPauseLayer/Root/PauseText", "PlayPausedText");
    SetTranslation(UIPlayLayer, "Root/UIPauseLayer/Root/Resume/Text", "PlayPausedResume");
    SetTranslation(UIPlayLayer, "Root/UIPauseLayer/Root/Retry/Text", "PlayPausedRetry");

    SetTranslation(UIStageClearLayer, "Root/Panel/Title", "CompleteTitle");
    SetTranslation(UIStageClearLayer, "Root/Panel/Text", "CompleteMessage");
    SetTranslation(UIStageClearLayer, "Root/Panel/ButtonClose/Text", "CompleteOk");

    SetTranslation(UIOptionsLayer, "Root/Panel/Title", "OptionsTitle");
    SetTranslation(UIOptionsLayer, "Root/Panel/ButtonClose/Text", "OptionsOK");
    SetTranslation(UIOptionsLayer, "Root/Panel/Panel/Vibration/Text", "OptionsVibration");
    SetTranslation(UIOptionsLayer, "Root/Panel/Panel/SFX/Text", "OptionsSound");
    SetTranslation(UIOptionsLayer, "Root/Panel/Panel/Music/Text", "OptionsMusic");

    SetTranslation(UIGameOverLayer, "Root/Panel/Text", "GameOverMessage");
    SetTranslation(UIGameOverLayer, "Root/Panel/ButtonClose/Text", "GameOverOk");

    SetTranslation(UIMessageWindow, "Root/Panel/Title", "MessageWindowTitle");
    SetTranslation(UIMessageWindow, "Root/Panel/Button/Text", "MessageWindowOk");
}

void UIControllerBase::SetTranslation(const engine::ObjectHandle& parentObject,
                                      std::string_view subObjectId,
                                      std::string_view translationId) {
    SetText(parentObject, subObjectId, translationService.GetText(translationId));
}

void UIControllerBase::SetTranslation(const engine::ObjectHandle& parentObject,
                                      std::string_view subObjectId, std::string_view translationId,
                                      std::int32_t parameter) {
    SetText(parentObject, subObjectId, translationService.GetText(translationId, parameter));
}

void UIControllerBase::SetText(const engine::ObjectHandle& parentObject,
                               std::string_view subObjectId, std::string_view text) {
    if (!parentObject) {
        engine::LogError(fmt::format("UI: no layer for the label \"{}\"", subObjectId));
        return;
    }
    if (text.empty()) {
        WriteLabels(*parentObject, text);
        return;
    }
    engine::GameObject* label = parentObject->Find(subObjectId);
    if (label == nullptr) {
        engine::LogError(fmt::format("UI: no label \"{}\" under {}", subObjectId,
                                     engine::Scene::PathOf(*parentObject)));
        return;
    }
    WriteLabels(*label, text);
}

}  // namespace rooftops
