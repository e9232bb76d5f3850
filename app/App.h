#pragma once
// The application: picks the backend (a window, or headless), the data and resources
// folders, creates the engine with every component and service, starts the first scene and
// runs the frame loop with the input script or the autoplay bot, until it quits.

#include <filesystem>
#include <string>

#include "app/CommandLine.h"

namespace rooftops {

class App {
public:
    explicit App(CommandLine options) : options_(std::move(options)) {}
    // Runs the game; the process exit code.
    int Run();

private:
    CommandLine options_;
};

// The default data folder: $XDG_DATA_HOME/rooftops when that is an absolute path, else
// ~/.local/share/rooftops (HOME, else the user's home in the password database). `note` says
// why when the choice is not the usual one (a relative XDG_DATA_HOME ignored, no HOME).
std::filesystem::path DefaultDataDir(std::string* note = nullptr);
// The resources folder: beside the executable, else the source tree's.
std::filesystem::path DefaultResourcesDir();

}  // namespace rooftops
