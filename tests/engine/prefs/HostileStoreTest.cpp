// Hostile preferences files, each as a player could end up with it: a store the game cannot
// read and write as its own is kept aside whole and a fresh one starts (and saves again); a
// sound store with rows that are not well-formed is used with those rows read as absent and
// named in one error line; the write-ahead log stays small however many writes a run makes;
// a data folder removed mid-run is noticed once.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/DataFiles.h"
#include "engine/prefs/Preferences.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempDir;

// Makes `file` by running `sql` on a fresh database (in rollback-journal mode).
void MakeStore(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<fs::path> KeptAside(const fs::path& folder) {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            aside.push_back(entry.path());
    }
    return aside;
}

constexpr const char* kOwnSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value);";

struct HeaderByte {
    std::size_t offset;
    unsigned char value;
};

struct DamagedCase {
    const char* name;
    std::string sql;                   // builds the file
    std::string bytes;                 // the whole file when `sql` is empty
    std::vector<HeaderByte> header{};  // then written over the file's header
};

// A store whose schema row has a record header that claims a size SQLite can never hold: SQLite
// reports it as out of memory, though memory is not short (a file a fuzzer found).
std::string SchemaRecordClaimingTooMuch() {
    std::string bytes(1155, '\0');
    auto put = [&bytes](std::size_t at, const std::string& run) {
        bytes.replace(at, run.size(), run);
    };
    put(0, std::string("SQLite format 3\x00\x02\x00\x01\x01\x00@  \x00\x00\x00\x01\x00\x00\x00\x03",
                       32));
    put(43, std::string("\x01\x00\x00\x00\x04", 5));
    put(59, std::string("\x01", 1));
    put(95, std::string("\x01\x00.c\x01\x0d\x01\xf8\x00\x02\x01G\x00\x01G\x01\xcd", 17));
    put(309, std::string("\x99", 1));
    put(327, std::string("\x81\x03\x01\x07\x17\x17\x17\x01\x81"
                         "etablepr",
                         17));
    bytes.replace(344, 125, 125, '\xff');
    put(469, std::string("efsprefs\x02"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL "
                         "C\x01\x00\x00\x0bHECK (kind IN ('int','float','string')), "
                         "value))\x02\x06\x17=\x17\x01\x00indexsqlite_autoindex_prefs_"
                         "1prefs\x03\x00\x00\x00\x08",
                         168));
    put(641, std::string("\x0d", 1));
    put(646, std::string("\x02", 1));
    put(798, std::string("\x10", 1));
    put(998, std::string("\x0a", 1));
    put(1003, std::string("\x02", 1));
    return bytes;
}

// Files that SQLite may open but the game cannot read and write as its own store.
std::vector<DamagedCase> DamagedCases() {
    std::string header("SQLite format 3\0", 16);
    std::string noise;
    for (int i = 0; i < 8192; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 253);
    return {
        {"an unknown schema format",
         std::string(kOwnSchema) + "INSERT INTO prefs VALUES('SettingsCoins','int',4);",
         "",
         {{44, 0}, {45, 0}, {46, 0}, {47, 9}}},
        // SQLite opens a file of a write version it does not know read-only, as it does one in
        // a folder that cannot be written; a read version it does not know it cannot read.
        {"an unknown file format write version",
         std::string(kOwnSchema) + "INSERT INTO prefs VALUES('SettingsCoins','int',4);",
         "",
         {{18, 0x29}}},
        {"an unknown file format read version",
         std::string(kOwnSchema) + "INSERT INTO prefs VALUES('SettingsCoins','int',4);",
         "",
         {{19, 3}}},
        {"a prefs table with other columns",
         "CREATE TABLE prefs(name TEXT PRIMARY KEY, data BLOB);"
         "INSERT INTO prefs VALUES('SettingsCoins', x'04');",
         ""},
        {"a prefs table without a primary key",
         "CREATE TABLE prefs(key TEXT, kind TEXT, value);"
         "INSERT INTO prefs VALUES('SettingsCoins','int',4);",
         ""},
        {"a prefs key that is an integer row id",
         "CREATE TABLE prefs(key INTEGER PRIMARY KEY, kind TEXT, value);", ""},
        {"a prefs view",
         "CREATE TABLE t(a); CREATE VIEW prefs AS SELECT 'k' AS key, 'int' AS kind, 1 AS value;",
         ""},
        {"a kind check that refuses floats",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK (kind IN ('int','string')), "
         "value);",
         ""},
        {"keys compared without case",
         "CREATE TABLE prefs(key TEXT COLLATE NOCASE PRIMARY KEY, kind TEXT, value);", ""},
        {"values that SQLite converts to numbers",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value NUMERIC);", ""},
        {"a trigger that changes what is written",
         std::string(kOwnSchema) + "CREATE TRIGGER zero AFTER INSERT ON prefs BEGIN "
                                   "UPDATE prefs SET value = 0 WHERE key = NEW.key; END;",
         ""},
        {"an SQLite header over noise", "", header + noise},
        {"not a database", "", noise},
        {"a schema record that SQLite reports as out of memory", "", SchemaRecordClaimingTooMuch()},
    };
}

TEST(HostileStoreTest, AStoreTheGameCannotUseAsItsOwnIsKeptAsideAndAFreshOneSavesAgain) {
    for (const DamagedCase& hostile : DamagedCases()) {
        SCOPED_TRACE(hostile.name);
        TempDir folder;
        const fs::path file = folder.Path() / "prefs.sqlite";
        if (hostile.sql.empty()) {
            ASSERT_TRUE(engine::WriteFileAtomically(file, hostile.bytes));
        } else {
            MakeStore(file, hostile.sql);
        }
        if (!hostile.header.empty()) {
            std::string bytes = engine::ReadWholeFile(file).value();
            for (const HeaderByte& patch : hostile.header)
                bytes[patch.offset] = static_cast<char>(patch.value);
            ASSERT_TRUE(engine::WriteFileAtomically(file, bytes));
        }
        const std::string original = engine::ReadWholeFile(file).value();

        LogCapture log;
        {
            auto prefs = engine::Preferences::Open(file);
            prefs->SetInt("SettingsCoins", 7);
            prefs->SetFloat("volume", 0.5f);
            prefs->SetString("language", "es");
        }
        EXPECT_EQ(log.Count("[error]"), 1) << "one line says what happened";
        EXPECT_TRUE(log.Contains("kept aside as")) << (log.Lines().empty() ? "" : log.Lines()[0]);

        std::vector<fs::path> aside = KeptAside(folder.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(engine::ReadWholeFile(aside[0]) == original) << "the old file is kept whole";

        log.Clear();
        auto reopened = engine::Preferences::Open(file);
        EXPECT_EQ(reopened->GetInt("SettingsCoins", -1), 7) << "the fresh store saves again";
        EXPECT_FLOAT_EQ(reopened->GetFloat("volume"), 0.5f);
        EXPECT_EQ(reopened->GetString("language"), "es");
        EXPECT_EQ(log.Count("[error]"), 0);
    }
}

struct RowCase {
    const char* name;
    const char* row;    // the values of one INSERT into a prefs table
    const char* named;  // what the error line names
    const char* key;    // the key that must read as absent (nullptr: no text key)
};

// Rows that are not well-formed in an otherwise sound store. The table has no kind check, so
// that NULL and unknown kinds can be stored at all.
TEST(HostileStoreTest, ARowThatIsNotWellFormedReadsAsAbsentAndIsNamedOnce) {
    const RowCase cases[] = {
        {"a NULL key", "(NULL, 'int', 1)", "a row with no key", nullptr},
        {"a NULL kind", "('nullkind', NULL, 1)", "nullkind", "nullkind"},
        {"a NULL value", "('nullvalue', 'int', NULL)", "nullvalue", "nullvalue"},
        {"an unknown kind", "('boolkind', 'bool', 1)", "boolkind", "boolkind"},
        {"text where an integer belongs", "('textint', 'int', '12')", "textint", "textint"},
        {"an integer beyond 32 bits", "('bigint', 'int', 4294967296)", "bigint", "bigint"},
        {"a float beyond a float's range", "('bigfloat', 'float', 1e300)", "bigfloat", "bigfloat"},
        {"text where a float belongs", "('textfloat', 'float', 'x')", "textfloat", "textfloat"},
        {"a number where a string belongs", "('numstring', 'string', 5)", "numstring", "numstring"},
        {"a blob where a string belongs", "('blobstring', 'string', x'00ff')", "blobstring",
         "blobstring"},
        {"a blob key", "(x'6b', 'int', 1)", "a row whose key is not text", nullptr},
    };
    for (const RowCase& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        TempDir folder;
        const fs::path file = folder.Path() / "prefs.sqlite";
        MakeStore(file, std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value);"
                                    "INSERT INTO prefs VALUES('SettingsCoins', 'int', 5), "
                                    "('volume', 'float', 0.25), ('language', 'string', 'es'), ") +
                            hostile.row + ";");
        LogCapture log;
        auto prefs = engine::Preferences::Open(file);
        EXPECT_EQ(prefs->GetInt("SettingsCoins", -1), 5) << "the sound rows are used";
        EXPECT_FLOAT_EQ(prefs->GetFloat("volume"), 0.25f);
        EXPECT_EQ(prefs->GetString("language"), "es");
        if (hostile.key != nullptr) {
            EXPECT_FALSE(prefs->HasKey(hostile.key)) << "read as absent, so the default is used";
        }
        ASSERT_EQ(log.Count("[error]"), 1);
        EXPECT_TRUE(log.Contains(hostile.named)) << log.Lines()[0];
        EXPECT_TRUE(KeptAside(folder.Path()).empty()) << "a sound file is not moved aside";

        // The default stored in its place is kept.
        if (hostile.key != nullptr)
            prefs->SetInt(hostile.key, 3);
        prefs.reset();
        auto reopened = engine::Preferences::Open(file);
        EXPECT_EQ(reopened->GetInt("SettingsCoins", -1), 5);
        if (hostile.key != nullptr) {
            EXPECT_EQ(reopened->GetInt(hostile.key, -1), 3);
        }
    }
}

TEST(HostileStoreTest, TheWriteAheadLogStaysSmallOverManyWrites) {
    TempDir folder;
    const fs::path file = folder.Path() / "prefs.sqlite";
    auto prefs = engine::Preferences::Open(file);
    std::uintmax_t largest = 0;
    for (int stage = 1; stage <= 200; ++stage) {
        engine::Preferences::Batch clear(*prefs);
        prefs->SetInt("SettingsCoins", stage * 3);
        prefs->SetInt("SettingsCurrentStage", stage + 1);
        std::error_code missing;
        largest = std::max(largest, fs::file_size(file.string() + "-wal", missing));
    }
    std::error_code missing;
    largest = std::max(largest, fs::file_size(file.string() + "-wal", missing));
    // A few pages at most: a game's settings must be storable wherever a few kilobytes are free.
    EXPECT_LE(largest, 64u * 1024u);
}

TEST(HostileStoreTest, ADataFolderRemovedMidRunIsNoticedOnceAndValuesHoldInMemory) {
    TempDir scratch;
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    auto prefs = engine::Preferences::Open(data / "prefs.sqlite");
    prefs->SetInt("SettingsCoins", 1);
    fs::remove_all(data);

    LogCapture log;
    prefs->SetInt("SettingsCoins", 2);
    prefs->SetString("language", "es");
    EXPECT_EQ(log.Count("[error]"), 1);
    EXPECT_TRUE(log.Contains("is gone")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_EQ(prefs->GetInt("SettingsCoins"), 2);
    EXPECT_EQ(prefs->GetString("language"), "es");
}

}  // namespace
