#include "engine/prefs/Preferences.h"

#include <sqlite3.h>

#include <fmt/format.h>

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
    if (prefs->OpenFile(file))
        return prefs;
    if (std::filesystem::exists(file)) {
        auto aside = MoveAsideDamaged(file);
        if (aside) {
            LogError(
                fmt::format("Preferences: {} cannot be used; kept aside as {} and a fresh "
                            "store started",
                            file.string(), aside->string()));
            prefs->entries_.clear();
            if (prefs->OpenFile(file))
                return prefs;
        } else {
            LogError(fmt::format("Preferences: {} cannot be used and cannot be moved aside",
                                 file.string()));
        }
    }
    LogError(
        fmt::format("Preferences: {} cannot be opened; this run keeps its settings in "
                    "memory only",
                    file.string()));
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

bool Preferences::OpenFile(const std::filesystem::path& file) {
    Close();
    file_ = file;
    int code =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    bool ok = code == SQLITE_OK;
    if (!ok)
        error = sqlite3_errstr(code);
    // SQLite opens a damaged file without complaint: the probe below is what finds out.
    ok = ok && Execute(db_, "PRAGMA busy_timeout=2000", error);
    // The rollback journal, not a write-ahead log: a log needs its side files, so a read-only
    // or full data folder could no longer even read the store. Writes are rare (settings and
    // progress), so the extra syncs cost nothing that matters.
    ok = ok && Execute(db_, "PRAGMA synchronous=FULL", error);
    ok = ok && Execute(db_, kSchema, error);
    if (ok) {
        sqlite3_stmt* check = nullptr;
        ok = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
             sqlite3_step(check) == SQLITE_ROW &&
             std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        if (!ok)
            error = "integrity check failed";
        sqlite3_finalize(check);
    }
    if (ok) {
        sqlite3_stmt* rows = nullptr;
        ok = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) ==
             SQLITE_OK;
        while (ok) {
            int step = sqlite3_step(rows);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW) {
                ok = false;
                error = sqlite3_errmsg(db_);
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
        if (!ok && error.empty())
            error = sqlite3_errmsg(db_);
        sqlite3_finalize(rows);
    }
    if (!ok) {
        LogDebug(fmt::format("Preferences: {}: {}", file.string(), error));
        Close();
    }
    return ok;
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
    if (db_ == nullptr)
        return;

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
    if (code != SQLITE_OK)
        ReportWriteFailure(code, sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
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
