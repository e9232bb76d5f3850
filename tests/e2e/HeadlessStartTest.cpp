// The headless binary starts, writes its preferences store, survives a damaged one and bad
// input scripts, and quits after the frames it was given.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

// Rows of the prefs table, or -1 when it is not there.
int PrefsRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* statement = nullptr;
    // Stays -1 when the prepare fails, as it does without the table. An empty table gives 0, so
    // the callers' "at least 0" asks for the table, not for rows.
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        rows = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST(HeadlessStartTest, RunsTheFramesAndLeavesThePrefsTable) {
    TempDir data;
    // Three frames end well before the boot scene hands over to the game, so the table has to
    // exist without any play.
    auto run = RunGame({"--headless", "--frames", "3", "--data-dir", data.Path().string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(PrefsRows(data.Path() / "prefs.sqlite"), 0) << run.err;
}

TEST(HeadlessStartTest, AGarbagePrefsFileIsKeptAsideAndTheRunGoesOn) {
    TempDir data;
    {
        // The inner block closes the stream, so all the bytes are on disk before the game opens
        // the file.
        std::ofstream garbage(data.Path() / "prefs.sqlite", std::ios::binary);
        // The file must have content: SQLite takes an empty file for a new, valid database, while
        // this one lacks the header it expects.
        garbage << std::string(3000, '\x5a') << "not a database";
    }
    auto run = RunGame({"--headless", "--frames", "3", "--data-dir", data.Path().string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("[error] Preferences:"), std::string::npos) << run.err;
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
        // rfind with position 0 matches only at the start of the name, so whatever follows the
        // dash does not matter.
        if (entry.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0)
            ++aside;
    }
    EXPECT_EQ(aside, 1);
    // The store is readable again under its usual name, so a new one took the place of the file
    // set aside.
    EXPECT_GE(PrefsRows(data.Path() / "prefs.sqlite"), 0);
}

TEST(HeadlessStartTest, BadScriptLinesAreNamedByFileAndLineAndSkipped) {
    TempDir data;
    auto script = data.Path() / "input.txt";
    std::ofstream(script) << "# comment\n1 down\nx up\n2 jump\n3 move 1\n4 up\n5 quit\n";
    auto run = RunGame({"--headless", "--frames", "100", "--data-dir", data.Path().string(),
                        "--script", script.string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("input.txt:3:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("input.txt:4: jump"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("input.txt:5: move"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("input.txt:2:"), std::string::npos);
}

TEST(HeadlessStartTest, TheLogFileGetsTheSameLevelledLines) {
    TempDir data;
    auto logFile = data.Path() / "game.log";
    auto run = RunGame({"--headless", "--frames", "40", "--data-dir", data.Path().string(),
                        "--log-file", logFile.string()});
    ASSERT_EQ(run.exitCode, 0);
    std::ifstream in(logFile);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[info] [TaviCore]: Load Scene: Start"), std::string::npos) << text;
    // Comparing the whole text also catches a line that reaches only one of the two outputs.
    EXPECT_EQ(text, run.err);
}

TEST(HeadlessStartTest, BadArgumentsAreRefusedWithUsage) {
    // "lots" is no number, so the option's value is refused, not its name.
    auto run = RunGame({"--frames", "lots"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--frames"), std::string::npos);
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
}

TEST(HeadlessStartTest, TheSceneDumpListsObjectsWithPaths) {
    TempDir data;
    auto dump = data.Path() / "scene.json";
    auto run = RunGame({"--headless", "--frames", "40", "--data-dir", data.Path().string(),
                        "--dump-scene", dump.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dump);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"objects\""), std::string::npos);
    // The closing quote makes this match the root object itself and not a child such as
    // "Game/...". The match also relies on the dump's space after the colon.
    EXPECT_NE(text.find("\"path\": \"Game\""), std::string::npos) << text.substr(0, 400);
}

}  // namespace
