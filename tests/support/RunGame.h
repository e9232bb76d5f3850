#pragma once
// Runs the real game binary with arguments and captures what it printed, for end-to-end tests.

#include <string>
#include <vector>

namespace testsupport {

struct GameRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error (the log)
};

// Runs build/rooftops with `arguments` (each passed as one argument, no shell) and the
// extra environment assignments ("LANG=es_ES.UTF-8").
GameRun RunGame(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {});

}  // namespace testsupport
