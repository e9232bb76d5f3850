#pragma once
// Replays input from a script file: one event a line, "FRAME ACTION [ARGS]", "#" starts a
// comment. Frames count from 1 and an event happens at the start of its frame, before that
// frame's updates. Points are on the 1080 x 1920 canvas (origin bottom left), by default its
// centre. Actions: down [X Y] [FINGER], move X Y [FINGER], up [FINGER], key NAME,
// click OBJECT/PATH, app-pause, app-resume, focus-lost, focus-gained, quit, screenshot FILE.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace rooftops {

struct ScriptEvent {
    std::int64_t frame = 0;
    std::string action;
    std::vector<std::string> arguments;
    int line = 0;
};

class InputScript {
public:
    // Finds the screen point at the centre of a GUI object, nothing if it is not one.
    using GuiLocator = std::function<std::optional<glm::vec2>(const engine::GameObject&)>;

    // Reads a script; lines that do not parse are logged with file and line, and skipped.
    static std::optional<InputScript> Load(const std::filesystem::path& file);
    static InputScript FromText(const std::string& text, const std::string& name);

    void SetGuiLocator(GuiLocator locator) { locator_ = std::move(locator); }
    // Applies the events of `frame`; called from the engine's frame-start hook.
    void Apply(std::int64_t frame, engine::Engine& engine);
    const std::vector<ScriptEvent>& Events() const { return events_; }

private:
    void Run(const ScriptEvent& event, engine::Engine& engine);
    glm::vec2 CanvasToScreen(glm::vec2 canvas, engine::Engine& engine) const;

    std::string name_;
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::vector<int> clickFingersToLift_;
    GuiLocator locator_;
};

}  // namespace rooftops
