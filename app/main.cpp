// Rooftops: hold to grow a ladder, let go to kick it over the gap, walk across, rescue the
// people waiting there.

#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#if defined(__EMSCRIPTEN__)
#include "app/BrowserRun.h"
#endif
#include "app/CommandLine.h"
#include "engine/backend/sdl/AppClock.h"
#include "engine/backend/sdl/ProcessMemory.h"

int main(int argc, char** argv) {
    // The app's age is known most closely before the process has waited on anything.
    engine::SecondsSinceAppStart();
    // One heap for every thread, before any thread starts.
    engine::UseOneHeapArena();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = rooftops::ParseCommandLine(arguments, error);
    if (!options) {
        std::cerr << "rooftops: " << error << "\n" << rooftops::UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << rooftops::UsageText();
        return 0;
    }
#if defined(__EMSCRIPTEN__)
    return rooftops::RunInBrowser(std::make_unique<rooftops::App>(std::move(*options)));
#else
    return rooftops::App(std::move(*options)).Run();
#endif
}
