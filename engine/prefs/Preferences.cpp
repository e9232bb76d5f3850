#include "engine/prefs/Preferences.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <cctype>

#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
    "value)";

// Runs one statement without results; false with `error` set on failure.
bool Execute(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        error = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Preferences> Preferences::InMemory() {
    return std::unique_ptr<Preferences>(new Preferences());
}

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& file) {
    std::unique_ptr<Preferences> prefs(new Preferences());
    const OpenResult result = prefs->OpenFile(file, false);
    if (result == OpenResult::Ok)
        return prefs;
    prefs->entries_.clear();
    if (result == OpenResult::Damaged) {
        if (auto aside = MoveAsideDamaged(file)) {
            // The write-ahead log of a damaged store goes with it, so the fresh one never
            // replays it.
            for (const char* side : {"-wal", "-shm"}) {
                std::filesystem::path sideFile = file.string() + side;
                std::error_code ignored;
                if (std::filesystem::exists(sideFile, ignored))
                    std::filesystem::rename(sideFile, aside->string() + side, ignored);
            }
            LogError(
                fmt::format("Preferences: {} cannot be used ({}); kept aside as {} and a fresh "
                            "store started",
                            file.string(), prefs->openError_, aside->string()));
            if (prefs->OpenFile(file, false) == OpenResult::Ok)
                return prefs;
            prefs->entries_.clear();
        } else {
            LogError(fmt::format("Preferences: {} cannot be used ({}) and cannot be moved aside",
                                 file.string(), prefs->openError_));
        }
    } else if (std::filesystem::exists(file) && prefs->OpenFile(file, true) == OpenResult::Ok) {
        // A read-only or full data folder: the store is sound, only its writing fails. Read
        // what it holds; changes hold in memory for this run.
        LogError(
            fmt::format("Preferences: {} cannot be written ({}); its settings are read as "
                        "they are and changes hold in memory for this run",
                        file.string(), prefs->openError_));
        prefs->reportedFailures_.insert(SQLITE_READONLY);
        return prefs;
    }
    LogError(
        fmt::format("Preferences: {} cannot be opened ({}); this run keeps its settings in "
                    "memory only",
                    file.string(), prefs->openError_));
    prefs->entries_.clear();
    prefs->file_ = file;
    return prefs;
}

Preferences::~Preferences() {
    Close();
}

void Preferences::Close() {
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

namespace {

// A file URI for SQLite: every byte but the unreserved ones and "/" percent-encoded.
std::string FileUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += fmt::format("%{:02X}", c);
        }
    }
    return uri + "?immutable=1";
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

Preferences::OpenResult Preferences::OpenFile(const std::filesystem::path& file, bool readOnly) {
    Close();
    file_ = file;
    openError_.clear();
    int code = readOnly ? sqlite3_open_v2(FileUri(file).c_str(), &db_,
                                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                        : sqlite3_open_v2(file.c_str(), &db_,
                                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool damaged = false;
    auto fail = [&](const std::string& why) {
        code = db_ ? sqlite3_extended_errcode(db_) : code;
        damaged = damaged || IsDamage(code);
        if (openError_.empty())
            openError_ = why;
        return false;
    };
    bool ok = code == SQLITE_OK || fail(sqlite3_errstr(code));
    std::string error;
    // SQLite opens a damaged file without complaint: the probes below are what find out.
    ok = ok && (Execute(db_, "PRAGMA busy_timeout=2000", error) || fail(error));
    if (!readOnly) {
        // A write-ahead log: each commit is one sync of the log instead of four, and still
        // durable when the write returns. A read-only or full folder is opened read-only.
        ok = ok && (Execute(db_, "PRAGMA journal_mode=WAL", error) || fail(error));
        ok = ok && (Execute(db_, "PRAGMA synchronous=FULL", error) || fail(error));
        ok = ok && (Execute(db_, kSchema, error) || fail(error));
    }
    if (ok) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK ||
            sqlite3_step(check) != SQLITE_ROW) {
            ok = fail(sqlite3_errmsg(db_));
        } else if (std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) !=
                   "ok") {
            damaged = true;
            ok = fail("integrity check failed");
        }
        sqlite3_finalize(check);
    }
    if (ok) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) !=
            SQLITE_OK) {
            ok = fail(sqlite3_errmsg(db_));
        }
        while (ok) {
            int step = sqlite3_step(rows);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW) {
                ok = fail(sqlite3_errmsg(db_));
                break;
            }
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
            std::string_view kind(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
            if (kind == "int") {
                entries_[key] = static_cast<std::int32_t>(sqlite3_column_int64(rows, 2));
            } else if (kind == "float") {
                entries_[key] = static_cast<float>(sqlite3_column_double(rows, 2));
            } else {
                const unsigned char* text = sqlite3_column_text(rows, 2);
                entries_[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(rows);
    }
    if (ok)
        return OpenResult::Ok;
    LogDebug(fmt::format("Preferences: {}: {}", file.string(), openError_));
    Close();
    return damaged ? OpenResult::Damaged : OpenResult::Unavailable;
}

bool Preferences::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::optional<Preferences::Kind> Preferences::KindOf(std::string_view key) const {
    auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    return static_cast<Kind>(found->second.index());
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) const {
    auto found = entries_.find(key);
    if (found == entries_.end())
        return fallback;
    if (auto* value = std::get_if<std::int32_t>(&found->second))
        return *value;
    return fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto found = entries_.find(key);
    if (found == entries_.end())
        return fallback;
    if (auto* value = std::get_if<float>(&found->second))
        return *value;
    return fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto found = entries_.find(key);
    if (found == entries_.end())
        return std::string(fallback);
    if (auto* value = std::get_if<std::string>(&found->second))
        return *value;
    return std::string(fallback);
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    Write(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Write(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void Preferences::Write(std::string_view key, const Value& value) {
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second = value;
    } else {
        entries_.emplace(std::string(key), value);
    }
    if (batchDepth_ > 0) {
        batchKeys_.emplace(key);
        return;
    }
    Commit({std::string(key)});
}

Preferences::Batch::Batch(Preferences& prefs) : prefs_(prefs) {
    ++prefs_.batchDepth_;
}

Preferences::Batch::~Batch() {
    if (--prefs_.batchDepth_ > 0)
        return;
    std::set<std::string, std::less<>> keys;
    keys.swap(prefs_.batchKeys_);
    if (!keys.empty())
        prefs_.Commit(keys);
}

void Preferences::Commit(const std::set<std::string, std::less<>>& keys) {
    if (db_ == nullptr)
        return;
    // One key is one statement, which SQLite commits on its own; more go in one transaction.
    const bool together = keys.size() > 1;
    std::string error;
    if (together && !Execute(db_, "BEGIN IMMEDIATE", error)) {
        ReportWriteFailure(sqlite3_extended_errcode(db_), error.c_str());
        return;
    }
    int code = SQLITE_OK;
    for (const std::string& key : keys) {
        code = Upsert(key, entries_.find(key)->second);
        if (code != SQLITE_OK)
            break;
    }
    if (together && code == SQLITE_OK && !Execute(db_, "COMMIT", error))
        code = sqlite3_extended_errcode(db_);
    if (code != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        if (together && sqlite3_get_autocommit(db_) == 0)
            Execute(db_, "ROLLBACK", error);
        ReportWriteFailure(code, message.c_str());
    }
}

int Preferences::Upsert(std::string_view key, const Value& value) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_,
                                  "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                  "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3",
                                  -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto* number = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_text(statement, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(statement, 3, *number);
        } else if (auto* real = std::get_if<float>(&value)) {
            sqlite3_bind_text(statement, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(statement, 3, static_cast<double>(*real));
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(statement, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
        code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

void Preferences::ReportWriteFailure(int code, const char* message) {
    // One line per kind of failure, not one per write.
    if (!reportedFailures_.insert(code & 0xff).second)
        return;
    LogError(
        fmt::format("Preferences: cannot write to {} ({}); changes hold in memory for this run",
                    file_.string(), message ? message : sqlite3_errstr(code)));
}

}  // namespace engine
