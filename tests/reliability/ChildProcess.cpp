/*
 * Runs shell scripts for the reliability tests and sifts the logs they leave. RunShell passes the
 * script and both output streams through files in a scratch folder, and WhyNoPrivateMounts uses it
 * to try a mount. Quoted guards the paths put into commands.
 */
#include "reliability/ChildProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/platform/DataFiles.h"
#include "support/EngineFixture.h"

namespace reliability {

ShellResult RunShell(const std::string& script) {
    testsupport::TempDir scratch;
    const auto file = scratch.Path() / "script.sh";
    engine::WriteFileAtomically(file, script);
    const auto out = scratch.Path() / "out";
    const auto err = scratch.Path() / "err";
    const std::string command = "bash " + Quoted(file.string()) + " >" + Quoted(out.string()) +
                                " 2>" + Quoted(err.string());
    ShellResult result;
    const int status = std::system(command.c_str());
    // A shell ended by a signal gets 128 plus its number, as bash reports it: SIGKILL (9) gives
    // 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = engine::ReadWholeFile(out).value_or("");
    result.err = engine::ReadWholeFile(err).value_or("");
    return result;
}

std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Searching back from position 0 can match only at the start, so a tag further along the
        // line does not count.
        if (line.rfind("[error]", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> RepeatedLines(const std::vector<std::string>& lines) {
    std::map<std::string, int> seen;
    std::vector<std::string> repeated;
    for (const auto& line : lines) {
        // Testing for exactly 2 lists a line once, however often it recurs: A, B, B, A, A gives B,
        // A.
        if (++seen[line] == 2)
            repeated.push_back(line);
    }
    return repeated;
}

std::string WhyNoPrivateMounts() {
    testsupport::TempDir mountPoint;
    ShellResult probe = RunShell("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " +
                                 Quoted(mountPoint.Path().string()) + "'");
    if (probe.exitCode == 0)
        return {};
    // The fixed text keeps the reason non-empty even when the probe printed no error.
    return "unshare -rm with a tmpfs is not permitted here: " + probe.err;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace reliability
