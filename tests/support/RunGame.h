#pragma once
// Runs the real game binary with arguments and captures what it printed, for end-to-end tests.

#include <string>
#include <vector>

namespace testsupport {

struct GameRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error (the log)
    bool timedOut = false;
};

// How long a run may take, and what the test waits for in it (named when time runs out).
struct RunLimit {
    double seconds = 90.0;
    std::string waitingFor = "the game to quit";
};

// Runs build/rooftops with `arguments` (each passed as one argument, no shell) and the
// extra environment assignments ("LANG=es_ES.UTF-8"). A run that outlives its limit is killed
// and fails the test with what it was waiting for and the end of its log.
GameRun RunGame(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {}, const RunLimit& limit = {});

}  // namespace testsupport
