// The game flow of a real headless run: what the first and a later start store, the reminder
// notification, the analytics report when the app is paused, and the log lines of the app's
// pause, focus and quit events.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

// One stored preference, both fields as text. The query casts the value, so an integer 0 arrives
// as "0" and tests compare strings whatever the kind.
struct PrefRow {
    std::string kind;
    std::string value;
};

// Gives an empty optional when the file does not open, the table is missing or the key has no row,
// so a caller checks it before dereferencing. Opening read-only also means that looking for a
// store never creates one.
std::optional<PrefRow> ReadPref(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<PrefRow> row;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT kind, CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1,
                               &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                // The text pointers belong to the statement and die with it, so both strings are
                // copied into the row before the finalize.
                row = PrefRow{reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))};
            }
        }
        // The statement has to go before the connection, because sqlite3_close refuses to close
        // while one is open. After a failed prepare it is null, which finalize accepts.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, since SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return row;
}

// Wall-clock milliseconds since the Unix epoch, the scale on which the stored install time is
// checked.
std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Cuts at each newline and keeps empty lines, so neighbouring indexes are neighbouring log lines:
// "a\n\nb\n" gives "a", "" and "b", with no extra entry for the final newline.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Index of the first log line containing `fragment` at or after `from`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& fragment, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find(fragment) != std::string::npos)
            return i;
    }
    return -1;
}

// GoogleTest builds a new fixture for each test, so tests never share a data folder, while several
// Run calls inside one test do. That is how a test plays a first start and a later one.
class GameFlowRunTest : public ::testing::Test {
protected:
    testsupport::GameRun Run(const std::string& scriptText, std::vector<std::string> extra = {}) {
        auto script = data_.Path() / "input.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts. A second Run overwrites the first one's script.
        std::ofstream(script) << scriptText;
        // The 600 frames are an upper bound; the scripts here quit much earlier.
        std::vector<std::string> args{"--headless", "--data-dir",    data_.Path().string(),
                                      "--script",   script.string(), "--frames",
                                      "600"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(args);
    }
    std::filesystem::path Prefs() const { return data_.Path() / "prefs.sqlite"; }
    TempDir data_;
};

TEST_F(GameFlowRunTest, FirstStartRecordsItsTimeAndDefaultsAndALaterStartKeepsThem) {
    // Taken before the start, so the stored time must fall between this reading and the one made
    // after the run.
    std::int64_t before = NowMilliseconds();
    auto first = Run("90 quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto installed = ReadPref(Prefs(), "SettingsInstalledDay");
    ASSERT_TRUE(installed) << first.err;
    EXPECT_EQ(installed->kind, "string");
    std::int64_t stamp = std::stoll(installed->value);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, NowMilliseconds());
    auto coins = ReadPref(Prefs(), "SettingsCoins");
    auto stage = ReadPref(Prefs(), "SettingsCurrentStage");
    ASSERT_TRUE(coins && stage);
    EXPECT_EQ(coins->kind, "int");
    EXPECT_EQ(coins->value, "0");
    EXPECT_EQ(stage->value, "1");

    auto second = Run("60 quit\n");
    ASSERT_EQ(second.exitCode, 0);
    // A start that wrote the time again would store a later number, so equal text shows the first
    // value was kept.
    EXPECT_EQ(ReadPref(Prefs(), "SettingsInstalledDay")->value, installed->value);
}

TEST_F(GameFlowRunTest, EachStartLeavesExactlyOneReminderDueTwoDaysLater) {
    // Both starts use the same folder, so a second start that only added its reminder would leave
    // two pending.
    for (int start = 0; start < 2; ++start) {
        auto run = Run("60 quit\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::ifstream in(data_.Path() / "notifications.json");
    ASSERT_TRUE(in.good());
    auto state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(state.is_object());
    ASSERT_EQ(state["pending"].size(), 1u) << state.dump();
    const auto& reminder = state["pending"][0];
    EXPECT_EQ(reminder["smallIcon"], "icon_small");
    EXPECT_EQ(reminder["largeIcon"], "icon_big");
    EXPECT_EQ(reminder["channel"], "ChannelId");
    // Due 48 hours after this start, in local time.
    std::tm due{};
    std::string fireTime = reminder["fireTime"].get<std::string>();
    ASSERT_NE(strptime(fireTime.c_str(), "%Y-%m-%dT%H:%M:%S", &due), nullptr) << fireTime;
    // The parsed time carries no daylight-saving flag, and the zero from the initializer would
    // mean standard time. With -1 mktime works it out; otherwise a summer date could come out an
    // hour off, far beyond the 0.1 hour allowed below.
    due.tm_isdst = -1;
    double hours = std::difftime(std::mktime(&due), std::time(nullptr)) / 3600.0;
    EXPECT_NEAR(hours, 48.0, 0.1);
}

TEST_F(GameFlowRunTest, PausingOnTheHomeScreenReportsLoseFocusHome) {
    auto run = Run("60 app-pause\n61 app-resume\n70 quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(data_.Path() / "analytics-outbox.jsonl");
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        // With exceptions off, a line that is not JSON parses to a discarded value, which fails
        // the is_object check and is passed over.
        auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.value("name", "") == "lose_focus" &&
            entry.value("value", "") == "HOME") {
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(GameFlowRunTest, AppEventsLogTheirLinesInOrder) {
    auto run = Run("60 app-pause\n61 app-resume\n62 focus-lost\n63 quit\n");
    ASSERT_EQ(run.exitCode, 0);
    auto lines = Lines(run.err);
    int paused = Find(lines, "[TaviCore]: APP PAUSED: True");
    int resumed = Find(lines, "[TaviCore]: APP PAUSED: False", paused);
    ASSERT_GE(paused, 0) << run.err;
    ASSERT_GT(resumed, paused);
    // Searching from the resume line and expecting the very next index proves that the focus line
    // follows directly, with nothing logged between.
    EXPECT_EQ(Find(lines, "[TaviCore]: APP FOCUSED: True", resumed), resumed + 1);
    int lost = Find(lines, "[TaviCore]: APP FOCUSED: False", resumed);
    int quit = Find(lines, "[info] [TaviCore]: APP QUIT", lost);
    ASSERT_GT(quit, lost);
    // Quitting logs a pause of its own. The search starts at the quit line so that the pause from
    // frame 60 cannot match.
    EXPECT_EQ(Find(lines, "[TaviCore]: APP PAUSED: True", quit), quit + 1);
}

TEST_F(GameFlowRunTest, AnOpeningFromANotificationIsLoggedButIdZeroIsNot) {
    const std::string opened = "[TaviCore]:  Notifications: AppContext Open from notification";
    // Both runs share one data folder, but each result holds only its own log, so the line from id
    // 7 cannot show up in the second check.
    auto seven = Run("60 quit\n", {"--opened-from-notification", "7"});
    EXPECT_NE(seven.err.find(opened), std::string::npos) << seven.err;
    auto zero = Run("60 quit\n", {"--opened-from-notification", "0"});
    EXPECT_EQ(zero.err.find(opened), std::string::npos);
}

}  // namespace
