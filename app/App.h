#pragma once
// The application: picks the backend (a window, or headless), the data and resources
// folders, creates the engine with every component and service, starts the first scene and
// runs the frame loop with the input script or the autoplay bot, until it quits.

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace rooftops {

class App {
public:
    explicit App(CommandLine options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the game; the process exit code.
    int Run();

    // Run's three steps, for a loop that the browser drives: Start sets everything up and gives
    // an exit code when the game cannot run; Step runs one frame and is false once the run is
    // over; Finish takes the quit path and gives the exit code.
    std::optional<int> Start();
    bool Step();
    int Finish();

    // The live scene as --dump-scene writes it; empty before the engine exists.
    std::string SceneJson() const;
    // The screen point (pixels, origin bottom left) at the centre of the active GUI object at
    // `path`, as input scripts click it; nothing when there is no such object.
    std::optional<glm::vec2> GuiCenter(std::string_view path) const;

private:
    struct Running;
    CommandLine options_;
    std::unique_ptr<Running> running_;
};

// The default data folder: $XDG_DATA_HOME/rooftops when that is an absolute path, else
// ~/.local/share/rooftops (HOME, else the user's home in the password database). `note` says
// why when the choice is not the usual one (a relative XDG_DATA_HOME ignored, no HOME).
std::filesystem::path DefaultDataDir(std::string* note = nullptr);
// The resources folder: beside the executable, else the source tree's.
std::filesystem::path DefaultResourcesDir();

}  // namespace rooftops
