#pragma once
// The real game scene in a chosen language, with clicks on its GUI objects through the real
// input path (down in one frame, up in the next, at the object's screen centre).

#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "core/TranslationService.h"
#include "engine/gui/GuiLayout.h"
#include "engine/gui/Label.h"
#include "engine/gui/RichLabel.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "ui/UIController.h"

namespace uitest {

class GameSceneFixture : public testsupport::EngineFixture {
protected:
    void LoadGame(const char* language = "en") {
        tavi::TranslationService::ResetState();
        tavi::Settings::Save("SettingsSavedLanguage", language);
        ASSERT_TRUE(Eng().LoadSceneNow("Game"));
        RunFrames(2);
        ui = SceneRef().FindComponent<rooftops::UIController>(true);
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        tavi::TranslationService::ResetState();
    }

    engine::GameObject* Object(const std::string& path) {
        engine::GameObject* object = SceneRef().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    bool Shown(const std::string& path) {
        engine::GameObject* object = Object(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // The text of the plain label, else the rich-text label, at `path`.
    std::string Text(const std::string& path) {
        engine::GameObject* object = Object(path);
        if (object == nullptr)
            return "<missing>";
        if (auto* plain = object->GetComponent<engine::gui::Label>())
            return plain->Text();
        if (auto* rich = object->GetComponent<engine::gui::RichLabel>())
            return rich->Text();
        return "<no label>";
    }

    // A tap at the centre of a GUI object: down in this frame, up in the next.
    void Click(const std::string& path) {
        engine::GameObject* object = Object(path);
        ASSERT_NE(object, nullptr);
        auto centre = engine::gui::ScreenCenterOf(*object);
        ASSERT_TRUE(centre.has_value()) << path << " is not a shown GUI object";
        Feed([&](engine::Input& input) { input.TouchDown(0, *centre); });
        Feed([](engine::Input& input) { input.TouchUp(0); });
    }
    template <class Action>
    void Feed(Action action) {
        bool fed = false;
        Eng().SetFrameStartHook([&](std::int64_t) {
            if (!fed)
                action(Eng().input());
            fed = true;
        });
        RunFrames(1);
        Eng().SetFrameStartHook(nullptr);
    }

    rooftops::UIController* ui = nullptr;
};

}  // namespace uitest
