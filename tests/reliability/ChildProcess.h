#pragma once
// Running the game and the reliability probe as child processes: a shell script with its
// output kept, the error lines of a log, and whether a private mount namespace (for a
// read-only or full data folder without privileges) can be had on this machine.

#include <string>
#include <vector>

namespace reliability {

struct ShellResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `script` with bash; standard output and error are kept apart.
ShellResult RunShell(const std::string& script);

// The "[error] ..." lines of a log.
std::vector<std::string> ErrorLines(const std::string& log);
// Lines that occur more than once (a failure reported again and again, say once per frame).
std::vector<std::string> RepeatedLines(const std::vector<std::string>& lines);

// Empty when `unshare -rm` may mount a tmpfs here, else why not.
std::string WhyNoPrivateMounts();

// A path quoted for the shell.
std::string Quoted(const std::string& text);

}  // namespace reliability
