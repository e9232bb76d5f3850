#pragma once
// Small GUI fixtures built from JSON text, and a component that records the commands a
// button sends it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Template.h"
#include "engine/scene/Component.h"
#include "support/EngineFixture.h"

namespace guitest {

class CommandRecorder final : public engine::Component {
public:
    bool Invoke(std::string_view command) override {
        if (command == "Unknown")
            return false;
        commands.emplace_back(command);
        return true;
    }
    std::vector<std::string> commands;
};

class GuiFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Eng().registry().Register<CommandRecorder>("CommandRecorder");
    }

    // An instance takes its template's file name, so the file is named after the root.
    engine::GameObject* Build(const std::string& json) {
        std::string error;
        const std::string name = nlohmann::json::parse(json).value("name", "Gui");
        auto parsed = engine::ParseTemplate(json, "Tests/" + name, error);
        EXPECT_TRUE(parsed.has_value()) << error;
        if (!parsed)
            return nullptr;
        return Eng().resources().Instantiate(*parsed, SceneRef());
    }
};

}  // namespace guitest
