// The SQLite preferences: values survive a reopen with their kinds, a damaged file is moved
// aside and a fresh store started, and a store that cannot write keeps values in memory.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <fstream>
#include <optional>

#include "engine/prefs/Preferences.h"
#include "support/EngineFixture.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempDir;

// Each test opens a store in its own temporary folder, writes through it and checks the outcome
// from another side: a later Open on the same path, or a plain SQLite connection that bypasses the
// class. The inner braces matter, since they end the scope of a store, a batch or a log capture
// before the checks that follow. StoredInt, further down, separates what the file holds from what
// the open store answers from memory.
TEST(PreferencesTest, ValuesAndKindsSurviveAReopen) {
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    {
        auto prefs = engine::Preferences::Open(file);
        prefs->SetInt("coins", 42);
        prefs->SetFloat("volume", 0.25f);
        prefs->SetString("language", "es");
        prefs->SetString("empty", "");
        prefs->SetInt("coins", -7);  // replaced, not duplicated
    }
    auto prefs = engine::Preferences::Open(file);
    EXPECT_EQ(prefs->GetInt("coins"), -7);
    EXPECT_FLOAT_EQ(prefs->GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs->GetString("language"), "es");
    EXPECT_TRUE(prefs->HasKey("empty"));
    // A stored empty string counts as present, so the read gives "" and not the fallback.
    EXPECT_EQ(prefs->GetString("empty", "fallback"), "");
    EXPECT_EQ(prefs->KindOf("volume"), engine::Preferences::Kind::Float);
    EXPECT_FALSE(prefs->HasKey("missing"));
    EXPECT_EQ(prefs->GetInt("language", 5), 5) << "another kind reads as the fallback";
}

TEST(PreferencesTest, TheFileHasThePrefsTable) {
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    // The result of Open is kept in no variable, so the test holds no store of its own when the
    // plain connection reads the file.
    engine::Preferences::Open(file)->SetInt("k", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = 'k'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and is gone once it is finalized, so the comparison has to
    // come first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "int");
    EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
    // sqlite3_close refuses with SQLITE_BUSY while a statement is still open, so this goes before
    // it.
    sqlite3_finalize(statement);
    // The kind is checked by the table itself.
    EXPECT_NE(
        sqlite3_exec(db, "INSERT INTO prefs VALUES('x', 'blob', 1)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

TEST(PreferencesTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    {
        std::ofstream garbage(file, std::ios::binary);
        // The bytes start 0, 138, 25 (7919 % 251 is 138, 15838 % 251 is 25), which cannot match
        // the "SQLite format 3" text that opens a real database.
        for (int i = 0; i < 4096; ++i)
            garbage.put(static_cast<char>((i * 7919) % 251));
    }
    LogCapture log;
    auto prefs = engine::Preferences::Open(file);
    prefs->SetInt("k", 3);
    EXPECT_EQ(log.Count("[error]"), 1);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test; the new "prefs.sqlite" itself does not count.
        if (entry.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0)
            ++aside;
    }
    EXPECT_EQ(aside, 1);
    // The first store is still in scope here, so the 3 must already have reached the file under
    // its original name.
    EXPECT_EQ(engine::Preferences::Open(file)->GetInt("k"), 3);
}

TEST(PreferencesTest, AStrayWriteAheadLogBesideADamagedStoreIsNeverReplayed) {
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    std::ofstream(file, std::ios::binary) << std::string(2048, '\x33');
    // SQLite finds a write-ahead log by adding "-wal" to the database name, so a leftover one
    // would sit beside the fresh store too. Both temporary streams are closed at the end of their
    // statements, before Open runs.
    std::ofstream(file.string() + "-wal", std::ios::binary) << std::string(512, '\x44');
    {
        LogCapture log;
        auto prefs = engine::Preferences::Open(file);
        prefs->SetInt("k", 5);
        EXPECT_EQ(log.Count("[error]"), 1);
    }
    // This capture sees only the second opening: no error means that the first one left a sound
    // store behind.
    LogCapture log;
    auto reopened = engine::Preferences::Open(file);
    EXPECT_EQ(reopened->GetInt("k"), 5);
    EXPECT_EQ(log.Count("[error]"), 0);
}

TEST(PreferencesTest, AStoreThatCannotWriteKeepsValuesInMemoryAndLogsOnce) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    engine::Preferences::Open(file)->SetInt("before", 1);
    // Read permission stays, so "before" can still be loaded while writes to the file fail.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    LogCapture log;
    {
        auto prefs = engine::Preferences::Open(file);
        prefs->SetInt("after", 2);
        prefs->SetInt("again", 3);
        EXPECT_EQ(prefs->GetInt("after"), 2);
        EXPECT_EQ(prefs->GetInt("before"), 1);
    }
    // Two values were set but one error is expected; counting after the scope has ended also takes
    // in anything logged while the store goes away.
    EXPECT_EQ(log.Count("[error]"), 1);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(engine::Preferences::Open(file)->GetInt("before"), 1);
}

// What the file itself holds for `key`, read through a connection of its own.
std::optional<std::int64_t> StoredInt(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    // Stays empty when there is no such row, and also when the file does not open or the query
    // does not prepare.
    std::optional<std::int64_t> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes SQLite use the caller's text without copying it, so `key` must
            // live until the statement is finalized. Parameters count from 1, result columns from
            // 0.
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    // A failed open usually still hands back a connection that must be closed, hence the place
    // outside the condition; closing null does nothing.
    sqlite3_close(db);
    return value;
}

TEST(PreferencesTest, ABatchHoldsAtOnceAndReachesTheFileWholeAtItsEnd) {
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    auto prefs = engine::Preferences::Open(file);
    prefs->SetInt("coins", 1);
    {
        engine::Preferences::Batch batch(*prefs);
        prefs->SetInt("coins", 10);
        {
            engine::Preferences::Batch inner(*prefs);
            prefs->SetInt("stage", 2);
        }
        EXPECT_EQ(prefs->GetInt("coins"), 10) << "a write in a batch holds at once";
        EXPECT_EQ(prefs->GetInt("stage"), 2);
        // A kill now keeps neither: the file still holds what was there before the batch.
        EXPECT_EQ(StoredInt(file, "coins"), 1);
        EXPECT_EQ(StoredInt(file, "stage"), std::nullopt) << "an inner batch only joins";
    }
    // Only the end of the outer batch brings both values to the file.
    EXPECT_EQ(StoredInt(file, "coins"), 10);
    EXPECT_EQ(StoredInt(file, "stage"), 2);
}

TEST(PreferencesTest, ABatchThatCannotBeStoredWholeStoresNoneOfIt) {
    TempDir folder;
    auto file = folder.Path() / "prefs.sqlite";
    auto prefs = engine::Preferences::Open(file);
    prefs->SetInt("coins", 1);
    {
        // A store that refuses one of the batch's rows, as a full disk might refuse the second
        // (a trigger added behind the open store's back: a file that has one is not used).
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // RAISE(ABORT) undoes only the refused statement, not earlier ones in the same
        // transaction, so the coins stay out of the file only if the whole batch is rolled back.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs "
                               "WHEN NEW.key = 'stage' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    {
        engine::Preferences::Batch batch(*prefs);
        // The acceptable row is set before the refused one.
        prefs->SetInt("coins", 10);
        prefs->SetInt("stage", 2);
    }
    EXPECT_EQ(log.Count("[error]"), 1);
    EXPECT_EQ(prefs->GetInt("coins"), 10) << "the values still hold in memory";
    EXPECT_EQ(StoredInt(file, "coins"), 1) << "the coins were not stored without the stage";
}

}  // namespace
