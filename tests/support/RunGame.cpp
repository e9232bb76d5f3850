/*
 * Runs the game binary as a child process and returns its exit code and output. The child gets a
 * filtered copy of this process's environment and writes to two temporary files, which are read
 * back once it has ended. A run past its limit is killed and fails the test.
 */
#include "support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/EngineFixture.h"

extern char** environ;

namespace testsupport {

namespace {
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

GameRun RunGame(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const RunLimit& limit) {
    TempDir capture;
    auto outFile = capture.Path() / "out";
    auto errFile = capture.Path() / "err";
    std::vector<std::string> args{ROOFTOPS_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of args, which must not change or move until the spawn
    // is done. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string assignment = *entry;
        std::string name = assignment.substr(0, assignment.find('='));
        bool replaced = false;
        // Compares the names before the equals sign: a given "HOME=/tmp" drops the inherited HOME,
        // so the child sees one value.
        for (const auto& extra : environment) {
            if (extra.substr(0, extra.find('=')) == name)
                replaced = true;
        }
        // A run under test never opens a window unless the test asks for one.
        if (!replaced && name != "DISPLAY" && name != "WAYLAND_DISPLAY")
            env.push_back(assignment);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes, so a child that writes a lot cannot block while this side is only
    // waiting.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    GameRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(limit.seconds));
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can watch
        // the deadline between short sleeps.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                run.timedOut = true;
                kill(pid, SIGKILL);
                // Collects the killed child, so no zombie stays behind and status is filled in for
                // the exit code.
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Follows the shell's convention for signals: a run killed at the limit by SIGKILL (9)
        // gives 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Slurp(outFile);
    run.err = Slurp(errFile);
    if (run.timedOut) {
        std::string command;
        for (const auto& argument : arguments)
            command += " " + argument;
        // Only the last 2000 bytes go into the message: a log of 5000 is shown from byte 3000, a
        // shorter one whole.
        const std::size_t tail = run.err.size() > 2000 ? run.err.size() - 2000 : 0;
        ADD_FAILURE() << "the game ran past " << limit.seconds << " s waiting for "
                      << limit.waitingFor << " (rooftops" << command << "); its log ends:\n"
                      << run.err.substr(tail);
    }
    return run;
}

}  // namespace testsupport
