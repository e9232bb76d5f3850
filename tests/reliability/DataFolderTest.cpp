// The folders a run uses, through the real binary: one game per data folder (a second one
// says so and stops), the default folder follows the XDG rules and says when it is unusual,
// a throwaway folder is made only for the no-display demo, and an input script that cannot
// be read stops the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/DataFiles.h"
#include "reliability/ChildProcess.h"
#include "support/EngineFixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// Each run of the game in these scripts is cut at 60 s (timeout), or killed by the script.
class DataFolderTest : public ::testing::Test {
protected:
    fs::path Out(const std::string& name) const { return scratch_.Path() / name; }
    std::string Read(const std::string& name) const {
        return engine::ReadWholeFile(Out(name)).value_or("");
    }
    ShellResult Run(const std::string& body) const {
        return RunShell("set -u\nBIN=" + Quoted(ROOFTOPS_BINARY) +
                        "\nOUT=" + Quoted(scratch_.Path().string()) + "\ncd \"$OUT\"\n" + body);
    }

    testsupport::TempDir scratch_;
};

TEST_F(DataFolderTest, ASecondGameOnTheSameDataFolderSaysItIsInUseAndStops) {
    // Waits (at most 10 s) for the first game's first crossing, so that it holds the folder;
    // each other run is cut at 60 s.
    ShellResult shell = Run(R"(
mkdir -p data
"$BIN" --headless --data-dir data --seed 5 --autoplay --stages 1000 >first.out 2>first.log &
first=$!
for _ in $(seq 500); do
  [ -s first.out ] && break
  sleep 0.02
done
timeout 60 "$BIN" --headless --data-dir data --frames 3 >second.out 2>second.log
echo $? >second.rc
mkdir -p other
timeout 60 "$BIN" --headless --data-dir other --frames 3 >other.out 2>other.log
echo $? >other.rc
kill -9 $first
wait $first
exit 0
)");
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    ASSERT_FALSE(Read("first.out").empty())
        << "the first game never started: " << Read("first.log");
    EXPECT_EQ(Read("second.rc"), "1\n");
    EXPECT_NE(Read("second.log").find("is in use by another instance of the game"),
              std::string::npos)
        << Read("second.log");
    EXPECT_EQ(Read("other.rc"), "0\n") << "a run with its own folder is unaffected";
}

TEST_F(DataFolderTest, ARelativeXdgDataHomeIsIgnoredAndTheFolderChosenIsSaid) {
    ShellResult shell = Run(R"(
mkdir -p home
XDG_DATA_HOME=relative HOME="$OUT/home" timeout 60 "$BIN" --headless --frames 3 >run.out 2>run.log
echo $? >run.rc
)");
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    EXPECT_EQ(Read("run.rc"), "0\n") << Read("run.log");
    EXPECT_FALSE(fs::exists(Out("relative"))) << "a relative XDG_DATA_HOME was used";
    EXPECT_TRUE(fs::exists(Out("home/.local/share/rooftops/prefs.sqlite")));
    EXPECT_NE(Read("run.log").find("XDG_DATA_HOME (relative) is not an absolute path"),
              std::string::npos)
        << Read("run.log");
}

TEST_F(DataFolderTest, ARunWithItsOwnDataFolderMakesNoThrowawayFolderEvenWhenKilled) {
    // Waits (at most 10 s) for the first crossing, then kills the game where it stands.
    ShellResult shell = Run(R"(
mkdir -p tmp data
TMPDIR="$OUT/tmp" "$BIN" --headless --data-dir data --seed 5 --autoplay --stages 1000 \
  >run.out 2>run.log &
game=$!
for _ in $(seq 500); do
  [ -s run.out ] && break
  sleep 0.02
done
kill -9 $game
wait $game
ls -A tmp >left
exit 0
)");
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    ASSERT_FALSE(Read("run.out").empty()) << Read("run.log");
    EXPECT_EQ(Read("left"), "") << "left behind in the temporary folder";
}

TEST_F(DataFolderTest, TheNextDemoRemovesTheFolderOfADemoThatWasKilled) {
    // Waits (at most 10 s) for the first demo's first crossing, then kills it.
    ShellResult shell = Run(R"(
mkdir -p tmp
export TMPDIR="$OUT/tmp"
env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" --seed 5 --stages 1000 >killed.out 2>killed.log &
game=$!
for _ in $(seq 500); do
  [ -s killed.out ] && break
  sleep 0.02
done
kill -9 $game
wait $game
ls -A tmp >before
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$BIN" --seed 5 --stages 1 >next.out 2>next.log
echo $? >next.rc
ls -A tmp >after
exit 0
)");
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    ASSERT_NE(Read("before").find("rooftops-demo-"), std::string::npos)
        << "the killed demo had no folder to leave: " << Read("killed.log");
    EXPECT_EQ(Read("next.rc"), "0\n") << Read("next.log");
    EXPECT_EQ(Read("after"), "");
}

TEST_F(DataFolderTest, AnInputScriptThatCannotBeReadStopsTheRun) {
    ShellResult shell = Run(R"(
mkdir -p data folder
timeout 60 "$BIN" --headless --data-dir data --frames 3 --script folder >folder.out 2>folder.log
echo $? >folder.rc
timeout 60 "$BIN" --headless --data-dir data --frames 3 --script missing.txt >missing.out 2>missing.log
echo $? >missing.rc
)");
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    for (const std::string name : {"folder", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(name + ".rc"), "2\n") << Read(name + ".log");
        EXPECT_EQ(ErrorLines(Read(name + ".log")).size(), 1u) << Read(name + ".log");
        EXPECT_NE(Read(name + ".log").find("cannot be read"), std::string::npos);
    }
}

}  // namespace
}  // namespace reliability
