// The screen controller over the game scene's layers: which screen is current, showing and
// hiding layers, and the labels it writes, translated or not.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/TranslationService.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/gui/Button.h"
#include "engine/gui/Label.h"
#include "engine/gui/RichLabel.h"
#include "support/GameSceneFixture.h"
#include "tests/engine/gui/GuiTestScene.h"
#include "ui/UIController.h"
#include "ui/UIControllerBase.h"

namespace {

using rooftops::UIScreens;

class UIControllerTest : public testsupport::GameSceneFixture {};

// The layers are switched directly instead of through the Show methods, so the answer can only
// come from their active state and not from a remembered screen.
TEST_F(UIControllerTest, CurrentScreenComesFromTheActiveLayersInPriorityOrder) {
    LoadGame("en");
    const char* layers[] = {"UI/UIHomeLayer",     "UI/UIPlayLayer",       "UI/UIOptionsLayer",
                            "UI/UIGameOverLayer", "UI/UIStageClearLayer", "UI/UIMessageWindow"};
    struct Case {
        std::vector<const char*> active;
        UIScreens screen;
    };
    // Where two layers are active the order decides: game over wins over stage clear, and options,
    // game over and stage clear each win over play. With no layer, or the message window alone,
    // the answer falls back to HOME.
    const Case cases[] = {
        {{}, UIScreens::HOME},
        {{"UI/UIHomeLayer"}, UIScreens::HOME},
        {{"UI/UIPlayLayer"}, UIScreens::PLAY},
        {{"UI/UIPlayLayer", "UI/UIOptionsLayer"}, UIScreens::OPTION},
        {{"UI/UIPlayLayer", "UI/UIGameOverLayer"}, UIScreens::GAME_OVER},
        {{"UI/UIPlayLayer", "UI/UIStageClearLayer"}, UIScreens::GAME_CLEAR},
        {{"UI/UIGameOverLayer", "UI/UIStageClearLayer"}, UIScreens::GAME_OVER},
        {{"UI/UIMessageWindow"}, UIScreens::HOME},
    };
    for (const Case& c : cases) {
        // Everything is switched off first, so neither the loaded scene nor the case before leaves
        // a layer on.
        for (const char* layer : layers)
            Object(layer)->SetActive(false);
        for (const char* layer : c.active)
            Object(layer)->SetActive(true);
        EXPECT_EQ(ui->GetCurrentScreen(), c.screen) << c.active.size() << " layers";
    }
    // A layer inside an inactive parent is not shown.
    for (const char* layer : layers)
        Object(layer)->SetActive(false);
    // The options layer's own switch is on but its parent is off. Reading only the layer's own
    // switch would give OPTION here.
    Object("UI/UIOptionsLayer")->SetActive(true);
    Object("UI")->SetActive(false);
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
}

TEST_F(UIControllerTest, ShowHomeHidesEveryOtherScreenAndWritesLevelAndCoins) {
    LoadGame("en");
    // Opens several layers at once so that ShowHome has something to hide. ShowPlay comes first
    // because it closes other screens itself.
    ui->ShowPlay();
    ui->ShowOptionsLayer();
    Object("UI/UIMessageWindow")->SetActive(true);
    ui->ShowGameOver(7);

    struct Case {
        int coins;
        const char* shown;
    };
    // 1500 gives "1 K": thousands are cut, not rounded, as rounding would give "2 K". Below a
    // thousand the number is written as it is, and the closing 0 must replace the text before it.
    for (const Case& c : {Case{999, "999"}, Case{1500, "1 K"}, Case{0, "0"}}) {
        ui->ShowHome(3, c.coins);
        EXPECT_EQ(Text("UI/UIHomeLayer/Root/CoinText/Text"), c.shown);
    }
    // The level was passed with each ShowHome call above, so one look after the loop is enough.
    EXPECT_EQ(Text("UI/UIHomeLayer/Root/LevelText"), "Level 3");
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::HOME);
    for (const char* hidden : {"UI/UIPlayLayer", "UI/UIOptionsLayer", "UI/UIMessageWindow",
                               "UI/UIGameOverLayer", "UI/UIStageClearLayer"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(Shown("UI/UIHomeLayer"));
}

TEST_F(UIControllerTest, PlayScreenPauseTutorialCoinsAndResults) {
    LoadGame("en");
    ui->ShowPlay();
    // Pauses and then shows play again without resuming, as when a run is left from the pause
    // panel.
    ui->ShowPlayPause();
    ui->ShowPlay();
    EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/UIPauseLayer")) << "ShowPlay hides a left-open pause";
    ui->ShowPlayPause();
    EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    // Pausing is a state within the play screen, so the current screen does not change.
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::PLAY);
    ui->HidePlayPause();
    EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));

    // Hiding comes first, so the later check needs UIPlayShowTutorial to really switch the text
    // on.
    ui->UIPlayHideTutorial();
    EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/TutorialText"));
    ui->UIPlayShowTutorial();
    EXPECT_TRUE(Shown("UI/UIPlayLayer/Root/TutorialText"));

    ui->UIPlayUpdateUI(12);
    // Zero follows another amount, so an update that skipped zero would leave the 12 standing and
    // fail.
    ui->UIPlayUpdateUI(0);
    EXPECT_EQ(Text("UI/UIPlayLayer/Root/CoinText/Text"), "0");

    // The level is not used: every value gives the same result layer over the play layer.
    for (int level : {-1, 0, 1, 99}) {
        ui->ShowPlay();
        ui->ShowGameOver(level);
        EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::GAME_OVER) << level;
        // Closes the game-over layer before the next result. If it stayed active it would win over
        // stage clear, and the check below would read GAME_OVER.
        ui->ShowPlay();
        ui->ShowStageClear(level);
        EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::GAME_CLEAR) << level;
    }
}

// The message window opens and closes through the screen controller's commands, as a scene
// control invokes them: "ShowMessageWindow KEY" writes the text of KEY into the window.
TEST_F(UIControllerTest, MessageWindowCommandsShowTheTranslatedMessageAndHideIt) {
    LoadGame();
    ui->ShowPlay();
    // The window must start hidden, or the command's effect could not be seen.
    ASSERT_FALSE(Shown("UI/UIMessageWindow"));
    // The part before the space names the command and the rest is handed to it as the translation
    // key.
    ASSERT_TRUE(ui->Invoke("ShowMessageWindow OptionsTitle"));
    EXPECT_TRUE(Shown("UI/UIMessageWindow"));
    // Compared with what the translation service returns, so a change of wording in the locale
    // file does not break the test.
    EXPECT_EQ(Text("UI/UIMessageWindow/Root/Panel/Panel/Text"),
              tavi::TranslationService::Instance().GetText("OptionsTitle"));
    EXPECT_EQ(ui->GetCurrentScreen(), UIScreens::PLAY) << "the window is no screen of its own";
    EXPECT_TRUE(Shown("UI/UIPlayLayer"));
    // Invoked again while the window is open: the new message must replace the old one without a
    // close in between.
    ASSERT_TRUE(ui->Invoke("ShowMessageWindow GameOverMessage"));
    EXPECT_EQ(Text("UI/UIMessageWindow/Root/Panel/Panel/Text"),
              tavi::TranslationService::Instance().GetText("GameOverMessage"));
    ASSERT_TRUE(ui->Invoke("HideMessageWindow"));
    EXPECT_FALSE(Shown("UI/UIMessageWindow"));
    EXPECT_TRUE(Shown("UI/UIPlayLayer"));
    // The direct calls must behave like the commands, here with a third key so that a leftover
    // text would show.
    ui->ShowMessageWindow("HomeTitle");
    EXPECT_EQ(Text("UI/UIMessageWindow/Root/Panel/Panel/Text"),
              tavi::TranslationService::Instance().GetText("HomeTitle"));
    ui->HideMessageWindow();
    EXPECT_FALSE(Shown("UI/UIMessageWindow"));
    // Without the space this is one unknown name. Invoke must report false and not accept it for
    // beginning with a known command.
    EXPECT_FALSE(ui->Invoke("ShowMessageWindowOptionsTitle"));
}

// Showing the home or play screen hides the other screens but leaves the debug and effect
// layers as they are, and the pause layer's own switch alone (ShowPlay hides it on purpose).
TEST_F(UIControllerTest, SwitchingScreensLeavesTheDebugEffectAndPauseLayersAlone) {
    LoadGame();
    // Both states are tried, because a controller that forced these layers on, or off, would still
    // pass with one of them.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        Object("UI/UIDebugLayer")->SetActive(on);
        Object("UI/UIEffectLayer")->SetActive(on);
        ui->ShowPlay();
        // Leaves the pause layer switched on when the home screen is shown, which sets up the two
        // checks on it below.
        ui->ShowPlayPause();
        ui->ShowHome(1, 0);
        EXPECT_EQ(Object("UI/UIDebugLayer")->ActiveSelf(), on);
        EXPECT_EQ(Object("UI/UIEffectLayer")->ActiveSelf(), on);
        // ActiveSelf reads the layer's own switch, while Shown would also be false just because
        // the play layer above it is off.
        EXPECT_TRUE(Object("UI/UIPlayLayer/Root/UIPauseLayer")->ActiveSelf())
            << "hidden with the play layer, not switched off";
        // With its parent active again the pause layer would reappear, since its switch is still
        // on; ShowPlay has to turn it off itself.
        ui->ShowPlay();
        EXPECT_EQ(Object("UI/UIDebugLayer")->ActiveSelf(), on);
        EXPECT_EQ(Object("UI/UIEffectLayer")->ActiveSelf(), on);
        EXPECT_FALSE(Shown("UI/UIPlayLayer/Root/UIPauseLayer"));
    }
}

// The shipped locales use one text for all three plural forms of the level label; a locale of
// the test's own, whose "zero", "one" and "other" differ, shows that the level reaches the
// translation as a number that chooses the form.
class PluralLevelTest : public testsupport::GameSceneFixture {
protected:
    // Builds a resources directory that mirrors the real one by links, except for its own Locales
    // with a changed en.json. GoogleTest constructs the fixture before calling SetUp, so the tree
    // is complete by the time SetUp runs.
    PluralLevelTest() {
        const std::filesystem::path real = ROOFTOPS_TEST_RESOURCES;
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            // Locales must not be linked: writing en.json below would then go through the link and
            // overwrite the real file.
            if (entry.path().filename() != "Locales")
                std::filesystem::create_directory_symlink(
                    entry.path(), resources_.Path() / entry.path().filename());
        }
        std::filesystem::create_directory(resources_.Path() / "Locales");
        std::ifstream english(real / "Locales" / "en.json");
        // Starts from the real English texts, so every other label of the scene still finds its
        // translation.
        nlohmann::json texts = nlohmann::json::parse(english);
        texts["HomeLevel"] = {
            {"zero", "No level yet"}, {"one", "First level"}, {"other", "Level {0}"}};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game reads it.
        std::ofstream(resources_.Path() / "Locales" / "en.json") << texts.dump();
    }
    // Points the fixture at the mirrored directory instead of the real resources.
    std::filesystem::path ResourcesDir() const override { return resources_.Path(); }

    testsupport::TempDir resources_;
};

TEST_F(PluralLevelTest, TheLevelLabelTakesTheFormOfItsNumber) {
    // Only English exists in this test's Locales directory, so no other language can be loaded
    // here.
    LoadGame("en");
    // 2 and 12 take "other" and fill in the number. -1 takes the "one" form just as 1 does, so the
    // sign plays no part in the choice.
    const std::pair<int, const char*> cases[] = {{0, "No level yet"},
                                                 {1, "First level"},
                                                 {2, "Level 2"},
                                                 {12, "Level 12"},
                                                 {-1, "First level"}};
    for (const auto& [level, shown] : cases) {
        ui->ShowHome(level, 0);
        EXPECT_EQ(Text("UI/UIHomeLayer/Root/LevelText"), shown) << level;
    }
}

// Every translated label of the layers, in the language chosen before the scene loads.
class TranslatedLabelsTest : public testsupport::GameSceneFixture,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(TranslatedLabelsTest, EveryLabelIsWrittenInTheCurrentLanguage) {
    const std::string language = GetParam();
    LoadGame(language.c_str());
    // The expected texts are read straight from the locale file and not through the translation
    // service, so a service that returned the key or another language would be caught.
    std::ifstream file(std::string(ROOFTOPS_TEST_RESOURCES) + "/Locales/" + language + ".json");
    const nlohmann::json texts = nlohmann::json::parse(file);
    const std::pair<const char*, const char*> labels[] = {
        {"UIHomeLayer/Root/TitleText", "HomeTitle"},
        {"UIHomeLayer/Root/TouchToPlay", "HomeTouchToPlay"},
        {"UIHomeLayer/Root/OptionsButton/Text", "HomeOptions"},
        {"UIPlayLayer/Root/TutorialText", "PlayTutorialText"},
        {"UIPlayLayer/Root/PauseButton/Text", "PlayPauseButton"},
        {"UIPlayLayer/Root/UIPauseLayer/Root/PauseText", "PlayPausedText"},
        {"UIPlayLayer/Root/UIPauseLayer/Root/Resume/Text", "PlayPausedResume"},
        {"UIPlayLayer/Root/UIPauseLayer/Root/Retry/Text", "PlayPausedRetry"},
        {"UIStageClearLayer/Root/Panel/Title", "CompleteTitle"},
        {"UIStageClearLayer/Root/Panel/Text", "CompleteMessage"},
        {"UIStageClearLayer/Root/Panel/ButtonClose/Text", "CompleteOk"},
        {"UIOptionsLayer/Root/Panel/Title", "OptionsTitle"},
        {"UIOptionsLayer/Root/Panel/ButtonClose/Text", "OptionsOK"},
        {"UIOptionsLayer/Root/Panel/Panel/Vibration/Text", "OptionsVibration"},
        {"UIOptionsLayer/Root/Panel/Panel/SFX/Text", "OptionsSound"},
        {"UIOptionsLayer/Root/Panel/Panel/Music/Text", "OptionsMusic"},
        {"UIGameOverLayer/Root/Panel/Text", "GameOverMessage"},
        {"UIGameOverLayer/Root/Panel/ButtonClose/Text", "GameOverOk"},
        {"UIMessageWindow/Root/Panel/Title", "MessageWindowTitle"},
        {"UIMessageWindow/Root/Panel/Button/Text", "MessageWindowOk"},
    };
    // A key absent from the locale file makes at() throw, which fails the test instead of
    // comparing with an empty text.
    for (const auto& [path, key] : labels)
        EXPECT_EQ(Text(std::string("UI/") + path), texts.at(key).get<std::string>()) << path;
    // The level label is checked apart from the table because its entry is an object of plural
    // forms. The freshly loaded scene shows level 1, so the "one" form is filled with 1, giving
    // "Level 1" in English. The pattern is known only at run time, hence fmt::runtime.
    const std::string level = texts.at("HomeLevel").at("one").get<std::string>();
    EXPECT_EQ(Text("UI/UIHomeLayer/Root/LevelText"), fmt::format(fmt::runtime(level), 1));
    // Also catches a label that the table above does not list, as long as the failure was logged
    // as an error.
    EXPECT_FALSE(log_.Contains("[error]")) << "no label or translation is missing";
}

// The window, the boot screen, the home title and the reminders all give the game one name.
TEST_P(TranslatedLabelsTest, TheGameHasOneNameEverywhere) {
    const std::string language = GetParam();
    LoadGame(language.c_str());
    const std::string name = tavi::TranslationService::Instance().GetText("GameName");
    EXPECT_EQ(Text("UI/UIHomeLayer/Root/TitleText"), name);
    // The title of default-made options does not depend on the language, so the translated name
    // must be the same in every language tested.
    EXPECT_EQ(engine::SdlBackendOptions{}.title, name) << "the window's title";
    std::ifstream file(std::string(ROOFTOPS_TEST_RESOURCES) + "/Scenes/Boot.json");
    const nlohmann::json boot = nlohmann::json::parse(file);
    // Stays in place if no Splash or Title object is found, so the comparison then fails with a
    // readable value.
    std::string splashTitle = "<missing>";
    for (const auto& child : boot.at("children"))
        if (child.at("name") == "Splash")
            for (const auto& part : child.at("children"))
                if (part.at("name") == "Title")
                    splashTitle = part.at("components").at(1).at("text").get<std::string>();
    EXPECT_EQ(splashTitle, name) << "the boot screen's title";
}

// The pause layer's second button goes home (a fresh row is drawn there): its text says so.
TEST_P(TranslatedLabelsTest, ThePauseLayersHomeButtonSaysItGoesHome) {
    const std::string language = GetParam();
    LoadGame(language.c_str());
    const std::string button = "UI/UIPlayLayer/Root/UIPauseLayer/Root/Retry";
    // The object is called Retry, but its command is what decides where it leads, so the command
    // is checked along with the text.
    EXPECT_EQ(Object(button)->GetComponent<engine::gui::Button>()->Command(), "ControlGameCancel");
    EXPECT_EQ(Text(button + "/Text"), language == "es" ? "Inicio" : "Home");
}

// Runs each test of the suite once per language; a further language needs its locale file and, for
// the home button, its own expected word.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLabelsTest, ::testing::Values("en", "es"));

// Label writing on a small layer of its own.
class ProbeController final : public rooftops::UIControllerBase {
public:
    using UIControllerBase::SetText;
    using UIControllerBase::SetTranslation;
};

class SetTextTest : public guitest::GuiFixture {};

// Three objects cover the cases: "Both" carries the two label kinds, "Plain" has a single label
// with an old text, and the layer has labels of its own to receive an empty text.
TEST_F(SetTextTest, WritesEveryLabelKindAndSendsAnEmptyTextToTheLayerItself) {
    engine::GameObject* layer = Build(R"({"name": "Layer", "components": [
        {"type": "Label", "text": "layer"}, {"type": "RichLabel", "text": "layer"}],
        "children": [{"name": "Both", "components": [{"type": "Label"}, {"type": "RichLabel"}]},
                     {"name": "Plain", "components": [{"type": "Label", "text": "old"}]}]})");
    // The controller sits on an object outside the layer, so it can reach the labels only through
    // the handle it is given.
    auto* probe = SceneRef().CreateObject("Probe")->AddComponent<ProbeController>();
    const engine::ObjectHandle handle(layer);

    probe->SetText(handle, "Both", "7");
    EXPECT_EQ(layer->Find("Both")->GetComponent<engine::gui::Label>()->Text(), "7");
    EXPECT_EQ(layer->Find("Both")->GetComponent<engine::gui::RichLabel>()->Text(), "7");

    probe->SetText(handle, "Plain", "");
    // The old text shows that the empty one was not written to the named child; the two checks
    // after it show that it went to both labels of the layer.
    EXPECT_EQ(layer->Find("Plain")->GetComponent<engine::gui::Label>()->Text(), "old");
    EXPECT_EQ(layer->GetComponent<engine::gui::Label>()->Text(), "");
    EXPECT_EQ(layer->GetComponent<engine::gui::RichLabel>()->Text(), "");

    // A path that leads nowhere must be reported in the log exactly once, with the path and the
    // layer's name, and must not crash.
    probe->SetText(handle, "Nowhere/Text", "x");
    EXPECT_EQ(log_.Count("no label \"Nowhere/Text\" under Layer"), 1);

    // An unknown key is written to the label as it stands, which keeps the gap visible on screen
    // as well as in the log.
    probe->SetTranslation(handle, "Plain", "NoSuchKey");
    EXPECT_EQ(layer->Find("Plain")->GetComponent<engine::gui::Label>()->Text(), "NoSuchKey");
    EXPECT_TRUE(log_.Contains("Missing Translation For: NoSuchKey"));
}

}  // namespace
