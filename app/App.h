#pragma once
// The application: picks the backend (a window, or headless), the data and resources
// folders, creates the engine with every component and service, starts the first scene and
// runs the frame loop with the input script or the autoplay bot, until it quits.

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

// The default data folder: $XDG_DATA_HOME/rooftops, else ~/.local/share/rooftops.
std::filesystem::path DefaultDataDir();
// The resources folder: beside the executable, else the source tree's.
std::filesystem::path DefaultResourcesDir();

}  // namespace rooftops
