/*
 * Shows and flips the three option switches of the options panel. Awake looks up the buttons, and
 * each change command writes the inverted option to the shared OptionsUtils and then calls Show,
 * which reads all three options back and sets the looks. The panel therefore follows the stored
 * options, even if they were changed elsewhere before it was opened.
 */
#include "ui/UIOptionsLayerController.h"

#include <fmt/format.h>

#include "core/OptionsUtils.h"
#include "engine/platform/Log.h"

namespace rooftops {

namespace {

engine::GameObject* FindButton(const engine::GameObject& panel, std::string_view path) {
    engine::GameObject* button = panel.Find(path);
    if (button == nullptr)
        engine::LogError(fmt::format("Options panel: no button \"{}\"", path));
    // A null result leaves the button's handle empty; ShowLook skips it, and the other buttons go
    // on working.
    return button;
}

// Exactly one of the two looks is on afterwards.
void ShowLook(const engine::ObjectHandle& button, bool enabled) {
    if (!button)
        return;
    if (engine::GameObject* on = button->Find("Enabled"))
        on->SetActive(enabled);
    if (engine::GameObject* off = button->Find("Disabled"))
        off->SetActive(!enabled);
}

}  // namespace

UIOptionsLayerController::UIOptionsLayerController()
    : optionsUtils(tavi::OptionsUtils::Instance()) {}

void UIOptionsLayerController::Awake() {
    // Show changes nothing on screen until these handles are filled.
    buttonVibration = FindButton(gameObject(), "Root/Panel/Panel/Vibration");
    buttonSFX = FindButton(gameObject(), "Root/Panel/Panel/SFX");
    buttonMusic = FindButton(gameObject(), "Root/Panel/Panel/Music");
}

bool UIOptionsLayerController::Invoke(std::string_view command) {
    if (command == "ChangeVibration") {
        ChangeVibration();
    } else if (command == "ChangeSFX") {
        ChangeSFX();
    } else if (command == "ChangeMusic") {
        ChangeMusic();
    } else if (command == "Show") {
        Show();
    } else {
        // False tells the caller that the command is not one of this panel's.
        return false;
    }
    return true;
}

void UIOptionsLayerController::Show() {
    ShowLook(buttonVibration, optionsUtils.VibrationEnable());
    ShowLook(buttonSFX, optionsUtils.SfxEnable());
    ShowLook(buttonMusic, optionsUtils.MusicEnable());
}

void UIOptionsLayerController::ChangeVibration() {
    // Flips the value held in the options, not the look on screen, so the two cannot drift apart:
    // on becomes off, and Show then turns the "Disabled" child on.
    optionsUtils.SetVibrationStatus(!optionsUtils.VibrationEnable());
    Show();
}

void UIOptionsLayerController::ChangeSFX() {
    optionsUtils.SetSfxStatus(!optionsUtils.SfxEnable());
    Show();
}

void UIOptionsLayerController::ChangeMusic() {
    optionsUtils.SetMusicStatus(!optionsUtils.MusicEnable());
    Show();
}

}  // namespace rooftops
