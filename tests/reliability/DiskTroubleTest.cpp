// Disk trouble under the real game and the framework's writers: a read-only data folder, a
// full disk (a small tmpfs in a private mount namespace, so no privileges are needed) and a
// data folder that vanishes while the game runs. Each kind of failure is one error line, not
// one per frame or per write; the game plays on with what it holds in memory; and what was
// stored before is still there, whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DataFiles.h"
#include "engine/prefs/Preferences.h"
#include "reliability/ChildProcess.h"
#include "support/EngineFixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

class DiskTroubleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = WhyNoPrivateMounts(); !why.empty())
            GTEST_SKIP() << why;
        fs::create_directories(Data());
    }

    fs::path Data() const { return scratch_.Path() / "data"; }
    fs::path Out(const std::string& name) const { return scratch_.Path() / name; }
    std::string Read(const std::string& name) const {
        return engine::ReadWholeFile(Out(name)).value_or("");
    }

    // Shell variables for the scripts: the game, the probe, the data folder, the output folder.
    std::string Script(const std::string& body) const {
        return "set -u\nBIN=" + Quoted(ROOFTOPS_BINARY) +
               "\nPROBE=" + Quoted(ROOFTOPS_RELIABILITY_PROBE) + "\nD=" + Quoted(Data().string()) +
               "\nOUT=" + Quoted(scratch_.Path().string()) + "\nexport BIN PROBE D OUT\n" + body;
    }

    // A run in trouble: it ended normally, played to its end, and reported each failure once.
    void ExpectPlayedOnAndReportedOnce(const std::string& name, bool failuresExpected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(name + ".rc"), "0\n") << Read(name + ".log");
        EXPECT_NE(Read(name + ".out").find("autoplay: "), std::string::npos) << Read(name + ".out");
        std::vector<std::string> errors = ErrorLines(Read(name + ".log"));
        if (failuresExpected) {
            EXPECT_FALSE(errors.empty()) << "a failing write went unreported";
        }
        for (const auto& line : RepeatedLines(errors))
            ADD_FAILURE() << "reported more than once: " << line;
    }

    // The preferences report a failing store once; the file helpers answer each call that
    // fails with false and its own error line, so a caller always learns of its failure.
    // It also still reads the coins that the first, untroubled run stored.
    void ExpectProbeKeptValuesInMemory(const std::string& name) {
        SCOPED_TRACE(name);
        const std::string first = Read("first.out");
        const auto summary = first.find("autoplay: ");
        ASSERT_NE(summary, std::string::npos) << first;
        const auto coins = first.find(" coins=", summary);
        ASSERT_NE(coins, std::string::npos) << first;
        const std::string stored = first.substr(coins + 7, first.find(' ', coins + 7) - coins - 7);
        EXPECT_EQ(Read(name + ".out"),
                  "stored-coins=" + stored + "\ncoins=42\nlanguage=en\nmusic=on\n")
            << Read(name + ".log");
        std::vector<std::string> errors = ErrorLines(Read(name + ".log"));
        int preferences = 0, jsonFile = 0, objectFile = 0;
        for (const auto& line : errors) {
            preferences += line.find("Preferences: ") != std::string::npos;
            jsonFile +=
                line.find("Error Saving Json Format to file: probe.json") != std::string::npos;
            objectFile += line.find("Error saving object to file: probe.bin") != std::string::npos;
        }
        EXPECT_EQ(preferences, 1) << Read(name + ".log");
        EXPECT_EQ(jsonFile, 2) << Read(name + ".log");
        EXPECT_EQ(objectFile, 2) << Read(name + ".log");
    }

    testsupport::TempDir scratch_;
};

// Every entry of the store kept in `before` is still in the one in `after`.
void ExpectPreferencesKept(const fs::path& before, const fs::path& after) {
    auto old = engine::Preferences::Open(before);
    auto now = engine::Preferences::Open(after);
    for (const char* key : {"SettingsSavedLanguage", "SettingsInstalledDay", "SettingsCoins",
                            "SettingsCurrentStage", "SettingsOptionsSFX"}) {
        ASSERT_TRUE(old->HasKey(key)) << key;
        EXPECT_TRUE(now->HasKey(key)) << key << " was lost";
    }
}

// A notifications file that is one whole JSON document, and an outbox whose earlier lines are
// all still there and whose every line is whole.
void ExpectWholeFiles(const fs::path& before, const fs::path& after) {
    auto notifications = engine::ReadWholeFile(after / "notifications.json");
    ASSERT_TRUE(notifications.has_value());
    EXPECT_FALSE(nlohmann::json::parse(*notifications, nullptr, false).is_discarded())
        << *notifications;

    std::string oldOutbox = engine::ReadWholeFile(before / "analytics-outbox.jsonl").value_or("");
    std::string outbox = engine::ReadWholeFile(after / "analytics-outbox.jsonl").value_or("");
    EXPECT_EQ(outbox.substr(0, oldOutbox.size()), oldOutbox);
    std::istringstream lines(outbox);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
}

TEST_F(DiskTroubleTest, AReadOnlyDataFolderIsReportedOnceAndLeftAsItWas) {
    ShellResult shell = RunShell(Script(R"(
"$BIN" --headless --data-dir "$D" --seed 5 --autoplay --stages 1 >"$OUT/first.out" 2>"$OUT/first.log" || exit 1
cp -a "$D" "$OUT/before"
unshare -rm bash -c '
  mount --bind "$D" "$D" && mount -o remount,bind,ro "$D" || exit 1
  "$BIN" --headless --data-dir "$D" --seed 6 --autoplay --stages 2 >"$OUT/run.out" 2>"$OUT/run.log"
  echo $? >"$OUT/run.rc"
  "$PROBE" write-all "$D" >"$OUT/probe.out" 2>"$OUT/probe.log"
  echo $? >"$OUT/probe.rc"'
)"));
    ASSERT_EQ(shell.exitCode, 0) << shell.err << Read("first.log");

    ExpectPlayedOnAndReportedOnce("run", true);
    const std::string log = Read("run.log");
    EXPECT_NE(log.find("prefs.sqlite cannot be written ("), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot be written ()"), std::string::npos) << "the line says why: " << log;
    ExpectProbeKeptValuesInMemory("probe");
    for (const auto& entry : fs::directory_iterator(Out("before"))) {
        SCOPED_TRACE(entry.path().filename());
        EXPECT_EQ(engine::ReadWholeFile(Data() / entry.path().filename()),
                  engine::ReadWholeFile(entry.path()));
    }
}

// A crash leaves the last commits in the store's write-ahead log, not yet folded into the
// file: a read-only data folder must still show them.
TEST_F(DiskTroubleTest, AReadOnlyDataFolderAfterACrashReadsTheCommitsInTheLog) {
    const fs::path live = Out("live") / "prefs.sqlite";
    fs::create_directories(live.parent_path());
    engine::Preferences::Open(live)->SetInt("SettingsCoins", 1);
    {
        auto prefs = engine::Preferences::Open(live);
        prefs->SetInt("SettingsCoins", 5);
        // The files as a crash now would leave them.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(fs::exists(live.string() + suffix)) << suffix;
            fs::copy_file(live.string() + suffix, (Data() / "prefs.sqlite").string() + suffix);
        }
    }
    ShellResult shell = RunShell(Script(R"(
unshare -rm bash -c '
  mount --bind "$D" "$D" && mount -o remount,bind,ro "$D" || exit 1
  "$PROBE" write-all "$D" >"$OUT/probe.out" 2>"$OUT/probe.log"
  echo $? >"$OUT/probe.rc"'
)"));
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    EXPECT_EQ(Read("probe.rc"), "0\n") << Read("probe.log");
    EXPECT_EQ(Read("probe.out").substr(0, Read("probe.out").find('\n')), "stored-coins=5")
        << Read("probe.log");
}

TEST_F(DiskTroubleTest, AFullDiskIsReportedOnceAndKeepsWhatWasStored) {
    ShellResult shell = RunShell(Script(R"(
unshare -rm bash -c '
  mount -t tmpfs -o size=1m tmpfs "$D" || exit 1
  "$BIN" --headless --data-dir "$D" --seed 5 --autoplay --stages 1 >"$OUT/first.out" 2>"$OUT/first.log" || exit 1
  cp -a "$D" "$OUT/before"
  dd if=/dev/zero of="$D/filler" bs=4k 2>/dev/null
  "$BIN" --headless --data-dir "$D" --seed 6 --autoplay --stages 2 >"$OUT/run.out" 2>"$OUT/run.log"
  echo $? >"$OUT/run.rc"
  "$PROBE" write-all "$D" >"$OUT/probe.out" 2>"$OUT/probe.log"
  echo $? >"$OUT/probe.rc"
  rm "$D/filler"
  cp -a "$D" "$OUT/after"'
)"));
    ASSERT_EQ(shell.exitCode, 0) << shell.err << Read("first.log");

    ExpectPlayedOnAndReportedOnce("run", true);
    ExpectProbeKeptValuesInMemory("probe");
    ExpectPreferencesKept(Out("before") / "prefs.sqlite", Out("after") / "prefs.sqlite");
    ExpectWholeFiles(Out("before"), Out("after"));
    for (const auto& entry : fs::directory_iterator(Out("after"))) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
            << "a sound file was taken for a damaged one: " << entry.path();
    }
}

// A game's settings take a few kilobytes: a disk with a few hundred free must keep every
// clear of a long run (the store's log must not grow a page per write).
TEST_F(DiskTroubleTest, ASmallDiskStoresEveryStageClearOfALongRun) {
    ShellResult shell = RunShell(Script(R"(
unshare -rm bash -c '
  mount -t tmpfs -o size=256k tmpfs "$D" || exit 1
  "$BIN" --headless --data-dir "$D" --seed 5 --autoplay --autoplay-miss 0 --stages 300 \
    >"$OUT/run.out" 2>"$OUT/run.log"
  echo $? >"$OUT/run.rc"
  cp -a "$D" "$OUT/after"'
)"));
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    ExpectPlayedOnAndReportedOnce("run", false);
    EXPECT_TRUE(ErrorLines(Read("run.log")).empty()) << Read("run.log");
    const std::string out = Read("run.out");
    const auto last = out.rfind("stage-clear ");
    ASSERT_NE(last, std::string::npos) << out;
    const auto total = out.find("total=", last);
    const int coins = std::stoi(out.substr(total + 6));

    auto prefs = engine::Preferences::Open(Out("after") / "prefs.sqlite");
    EXPECT_EQ(prefs->GetInt("SettingsCurrentStage"), 301);
    EXPECT_EQ(prefs->GetInt("SettingsCoins"), coins);
}

TEST_F(DiskTroubleTest, ADataFolderThatVanishesMidRunIsReportedOnceAndTheGamePlaysOn) {
    ShellResult shell = RunShell(Script(R"(
"$BIN" --headless --data-dir "$D" --seed 5 --autoplay --autoplay-miss 0 --stages 60 \
  >"$OUT/run.out" 2>"$OUT/run.log" &
game=$!
for _ in $(seq 100); do
  [ -s "$OUT/run.out" ] && break
  sleep 0.02
done
rm -rf "$D"
wait $game
echo $? >"$OUT/run.rc"
grep -c '^stage-clear' "$OUT/run.out" >"$OUT/cleared"
)"));
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    ExpectPlayedOnAndReportedOnce("run", true);
    EXPECT_NE(Read("run.log").find("prefs.sqlite is gone"), std::string::npos) << Read("run.log");
    EXPECT_EQ(Read("cleared"), "60\n");
}

}  // namespace
}  // namespace reliability
