#include "core/TaviCoreController.h"

#include <gtest/gtest.h>

#include "core/Constants.h"
#include "core/Settings.h"
#include "core/TranslationService.h"
#include "engine/platform/ScopedEnvironment.h"
#include "support/EngineFixture.h"

namespace {

using tavi::Settings;
using tavi::TranslationService;

class TaviCoreControllerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        TranslationService::ResetState();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        TranslationService::ResetState();
    }
    // A fresh process: the service forgets its state, the data folder stays.
    void RestartProcess() {
        TranslationService::ResetState();
        Restart();
    }
    void CreateController() {
        SceneRef().CreateObject("TaviCore")->AddComponent<tavi::TaviCoreController>();
    }
    std::string Text(std::string_view key) { return TranslationService::Instance().GetText(key); }

    testsupport::ScopedEnvironment environment_;
};

TEST_F(TaviCoreControllerTest, FirstStartSavesTheDeviceLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"es_ES.UTF-8", "es"}, {"es_MX", "es"}, {"de_DE.UTF-8", "en"}, {"C.UTF-8", "en"}};
    for (const auto& [device, expected] : cases) {
        SCOPED_TRACE(device);
        environment_.Set("LANG", device);
        RestartProcess();
        // The empty string is what a first start leaves before it detects a language.
        Settings::Save(tavi::Constants::SettingsSavedLanguage, "");
        CreateController();
        EXPECT_EQ(Settings::LoadString(tavi::Constants::SettingsSavedLanguage, "?"), expected);
        EXPECT_EQ(TranslationService::GetStringLocaleStatic(), expected);
    }
}

// A saved language is loaded when the controller is created; a detected one only by the first
// text asked for. Which of the two happened shows after the device language changes under the
// service (AutoDetectLocale sets the code and loads nothing): texts loaded at once stay
// Spanish, texts still to be loaded come in the language detected last.
TEST_F(TaviCoreControllerTest, ASavedLanguageLoadsAtOnceADetectedOneAtTheFirstText) {
    struct Case {
        const char* saved;  // nullptr: a fresh install
        const char* afterTheDeviceTurnsEnglish;
    };
    // The fresh install first, while the data folder is still empty.
    const Case cases[] = {{nullptr, "Sound"}, {"es", "Sonido"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "fresh install");
        environment_.Set("LC_ALL", "es_ES.UTF-8");
        if (c.saved)
            Settings::Save(tavi::Constants::SettingsSavedLanguage, c.saved);
        RestartProcess();
        if (!c.saved) {
            ASSERT_FALSE(Eng().prefs().HasKey(tavi::Constants::SettingsSavedLanguage));
        }
        CreateController();
        EXPECT_EQ(Eng().prefs().GetString(tavi::Constants::SettingsSavedLanguage), "es");
        environment_.Set("LC_ALL", "en_US.UTF-8");
        TranslationService::AutoDetectLocale();
        EXPECT_EQ(Text("OptionsSound"), c.afterTheDeviceTurnsEnglish);
    }
}

TEST_F(TaviCoreControllerTest, SavedLanguageWinsOverTheDevice) {
    environment_.Set("LANG", "en_US.UTF-8");
    Settings::Save(tavi::Constants::SettingsSavedLanguage, "es");
    RestartProcess();
    CreateController();
    EXPECT_EQ(Text("OptionsSound"), "Sonido");
    EXPECT_EQ(Settings::LoadString(tavi::Constants::SettingsSavedLanguage, ""), "es");
}

TEST_F(TaviCoreControllerTest, UnsupportedSavedLanguageStaysSavedAndEnglishIsUsed) {
    environment_.Set("LANG", "es_ES.UTF-8");
    Settings::Save(tavi::Constants::SettingsSavedLanguage, "ja");
    for (int start = 0; start < 2; ++start) {
        RestartProcess();
        log_.Clear();
        CreateController();
        EXPECT_TRUE(log_.Contains("[error] [TaviCore]:  Locale ja Not found. Using ENGLISH"));
        EXPECT_EQ(Text("OptionsSound"), "Sound");
        EXPECT_EQ(Settings::LoadString(tavi::Constants::SettingsSavedLanguage, ""), "ja");
    }
}

}  // namespace
