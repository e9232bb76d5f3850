#include "engine/prefs/Preferences.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
    "value)";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3";

// Settings are a few rows, and a commit adds a page or two to the log. The log is folded back
// into the file once it holds seven pages (and when the store closes), so it never passes 32
// KB, the size a log that grew for any reason is cut back to when it starts over. Folding it
// back after every commit would cost three more syncs a commit (the fold's two and the log's
// new header); without a bound the log would grow a page per commit up to SQLite's default
// of about 4 MB, more than a small disk has free.
constexpr const char* kSmallLog = "PRAGMA wal_autocheckpoint=7; PRAGMA journal_size_limit=32768";

// How many rows that are not well-formed one error line names before it only counts.
constexpr std::size_t kRowsNamed = 8;

// Runs statements without results; false with `error` set on failure.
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

// A file URI for SQLite that reads the file as it is, without its log: every byte but the
// unreserved ones and "/" percent-encoded.
std::string ImmutableFileUri(const std::filesystem::path& file) {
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

// Whether memory is really short: SQLite also reports a damaged record that claims a size it
// can never hold as out of memory. A fresh in-memory database that still works says the
// failure came from the file.
bool MemoryIsShort() {
    sqlite3* probe = nullptr;
    const bool works =
        sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(probe, "CREATE TABLE t(a); INSERT INTO t VALUES(randomblob(65536))", nullptr,
                     nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(probe);
    return !works;
}

// Whether a store that SQLite will not write is itself to blame. SQLite opens a file whose
// header gives a file format version it does not know (1 and 2 are the known ones) read-only,
// just as it does a file it may not write; so does any other refusal while the file, its log
// files and its folder can all be written. Otherwise the folder or the file's permissions are.
bool RefusesWritesOfItsOwn(const std::filesystem::path& file) {
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    constexpr int kWriteVersion = 18, kReadVersion = 19, kKnownVersion = 2;
    char header[20] = {};
    std::ifstream in(file, std::ios::binary);
    if (in.read(header, sizeof header) && std::string_view(header, kMagic.size()) == kMagic &&
        (static_cast<unsigned char>(header[kWriteVersion]) > kKnownVersion ||
         static_cast<unsigned char>(header[kReadVersion]) > kKnownVersion))
        return true;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (access(folder.c_str(), W_OK | X_OK) != 0 || access(file.c_str(), W_OK) != 0)
        return false;
    for (const char* side : {"-wal", "-shm"}) {
        const std::string sideFile = file.string() + side;
        if (access(sideFile.c_str(), F_OK) == 0 && access(sideFile.c_str(), W_OK) != 0)
            return false;
    }
    return true;
}

// Failures that come from where the file lives (a folder that cannot be written, a full or
// failing disk, another process holding it, memory that is short), not from what the file
// holds. Every other failure means the file is not a store the game can use as its own.
// `code` is an extended result code.
bool IsFromTheFolder(int code, const std::filesystem::path& file) {
    switch (code & 0xff) {
        case SQLITE_NOMEM:
            return MemoryIsShort();
        case SQLITE_READONLY:
            // The extended codes name a log file or folder that cannot be written.
            return code != SQLITE_READONLY || !RefusesWritesOfItsOwn(file);
        case SQLITE_OK:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

// Text from the file as the log shows it: control bytes escaped, cut to a readable length.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMost = 60;
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < kMost; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            shown += fmt::format("\\x{:02x}", c);
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (text.size() > kMost)
        shown += "...";
    return shown;
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text
               ? std::string_view(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string_view();
}

// Column `column` of every row that `sql` gives, as text (NULL as empty).
std::vector<std::string> Column(sqlite3* db, const char* sql, int column) {
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, column);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    return values;
}

}  // namespace

std::unique_ptr<Preferences> Preferences::InMemory() {
    return std::unique_ptr<Preferences>(new Preferences());
}

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& file) {
    std::unique_ptr<Preferences> prefs(new Preferences());
    const OpenResult result = prefs->OpenFile(file, Access::Write);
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
            if (prefs->OpenFile(file, Access::Write) == OpenResult::Ok)
                return prefs;
            prefs->entries_.clear();
        } else {
            LogError(fmt::format("Preferences: {} cannot be used ({}) and cannot be moved aside",
                                 file.string(), prefs->openError_));
        }
    } else if (const std::string whyNot = prefs->openError_;
               std::filesystem::exists(file) &&
               (prefs->OpenFile(file, Access::ReadWithLog) == OpenResult::Ok ||
                prefs->OpenFile(file, Access::ReadFileOnly) == OpenResult::Ok)) {
        // A read-only or full data folder: the store is sound, only its writing fails. Read
        // what it holds; changes hold in memory for this run.
        LogError(
            fmt::format("Preferences: {} cannot be written ({}); its settings are read as "
                        "they are and changes hold in memory for this run",
                        file.string(), whyNot));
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

void Preferences::StatementDone::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

void Preferences::Close() {
    upsert_.reset();  // a connection with a statement left open does not close
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Preferences::OpenResult Preferences::OpenFile(const std::filesystem::path& file, Access access) {
    Close();
    entries_.clear();
    file_ = file;
    openError_.clear();
    openErrorCode_ = SQLITE_OK;
    const bool readOnly = access != Access::Write;
    int code = SQLITE_OK;
    if (access == Access::Write) {
        code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    } else if (access == Access::ReadWithLog) {
        // The last commits before a crash may be in the log only; SQLite reads a log it cannot
        // write when the log and its index are both there.
        std::error_code missing;
        if (!std::filesystem::exists(file.string() + "-wal", missing))
            return OpenResult::Unavailable;
        code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    } else {
        code = sqlite3_open_v2(ImmutableFileUri(file).c_str(), &db_,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    bool damaged = false;
    auto fail = [&](const std::string& why) {
        code = db_ ? sqlite3_extended_errcode(db_) : code;
        damaged = damaged || !IsFromTheFolder(code, file);
        if (openError_.empty()) {
            openError_ = why;
            openErrorCode_ = code;
        }
        return false;
    };
    // Extended result codes throughout, so that a refusal to write says whose it is.
    if (db_ != nullptr)
        sqlite3_extended_result_codes(db_, 1);
    bool ok = code == SQLITE_OK || fail(sqlite3_errstr(code));
    std::string error;
    ok = ok && (Execute(db_, "PRAGMA busy_timeout=2000", error) || fail(error));
    // SQLite opens a damaged file without complaint: the probes below are what find out. They
    // come before anything that changes the file, so a file kept aside is kept as it was.
    if (ok) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK ||
            sqlite3_step(check) != SQLITE_ROW) {
            ok = fail(sqlite3_errmsg(db_));
        } else if (ColumnText(check, 0) != "ok") {
            damaged = true;
            ok = fail("integrity check failed");
        }
        sqlite3_finalize(check);
    }
    if (ok && !CheckSchema(readOnly)) {
        damaged = !IsFromTheFolder(openErrorCode_, file);
        ok = false;
    }
    // A failing probe or read says the file is not the game's own unless the folder is to blame.
    if (ok && !readOnly && !ProbeWrites()) {
        damaged = !IsFromTheFolder(openErrorCode_, file);
        ok = false;
    }
    if (!readOnly) {
        // A write-ahead log: each commit is one sync of the log instead of four, and still
        // durable when the write returns. A read-only or full folder is opened read-only.
        ok = ok && (Execute(db_, "PRAGMA journal_mode=WAL", error) || fail(error));
        ok = ok && (Execute(db_, "PRAGMA synchronous=FULL", error) || fail(error));
        ok = ok && (Execute(db_, kSmallLog, error) || fail(error));
    }
    if (ok && !ReadRows()) {
        damaged = !IsFromTheFolder(openErrorCode_, file);
        ok = false;
    }
    if (ok)
        return OpenResult::Ok;
    LogDebug(fmt::format("Preferences: {}: {}", file.string(), openError_));
    Close();
    return damaged ? OpenResult::Damaged : OpenResult::Unavailable;
}

bool Preferences::CheckSchema(bool readOnly) {
    // An empty file is a new store and gets the table.
    if (Column(db_, "SELECT name FROM sqlite_master", 0).empty()) {
        std::string error;
        if (readOnly || Execute(db_, kSchema, error))
            return true;
        openError_ = error;
        openErrorCode_ = sqlite3_extended_errcode(db_);
        return false;
    }
    // The game's own table: a table of the columns key, kind and value, in that order; key a
    // text primary key compared byte for byte (keys are case-sensitive, and writes rely on it
    // to replace an entry); value without a type that would convert what is stored in it (a
    // 64-bit value's decimal text must stay text). No trigger changes what a write stores.
    const char* kPrefsColumns = "SELECT name, upper(type), pk FROM pragma_table_info('prefs')";
    const char* kKeyCollation =
        "SELECT coll FROM pragma_index_xinfo((SELECT name FROM pragma_index_list('prefs') "
        "WHERE origin = 'pk')) WHERE key = 1";
    const std::vector<std::string> types = Column(db_, kPrefsColumns, 1);
    const std::vector<std::string> primary = Column(db_, kPrefsColumns, 2);
    if (Column(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'", 0) !=
        std::vector<std::string>{"table"}) {
        openError_ = "it holds no prefs table";
    } else if (Column(db_, kPrefsColumns, 0) != std::vector<std::string>{"key", "kind", "value"}) {
        openError_ = "its prefs table has other columns";
    } else if (types[0] != "TEXT" || primary != std::vector<std::string>{"1", "0", "0"} ||
               Column(db_, kKeyCollation, 0) != std::vector<std::string>{"BINARY"}) {
        openError_ = "its prefs table has no text primary key";
    } else if (types[2] != "" && types[2] != "BLOB") {
        openError_ = "its prefs values have a type of their own";
    } else if (!Column(db_, "SELECT name FROM sqlite_master WHERE type = 'trigger'", 0).empty()) {
        openError_ = "it has triggers";
    }
    if (openError_.empty())
        return true;
    openErrorCode_ = SQLITE_SCHEMA;
    return false;
}

bool Preferences::ProbeWrites() {
    // Every kind of entry must be writable the way the game writes it; the probe is undone.
    std::string error;
    if (!Execute(db_, "BEGIN IMMEDIATE", error)) {
        openError_ = error;
        openErrorCode_ = sqlite3_extended_errcode(db_);
        return false;
    }
    int code = SQLITE_OK;
    const Value probes[] = {std::int32_t{0}, 0.0f, std::string()};
    for (const Value& probe : probes) {
        code = Upsert("", probe);
        if (code != SQLITE_OK) {
            openError_ = sqlite3_errmsg(db_);
            openErrorCode_ = code;
            break;
        }
    }
    Execute(db_, "ROLLBACK", error);
    return code == SQLITE_OK;
}

bool Preferences::ReadRows() {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) !=
        SQLITE_OK) {
        openError_ = sqlite3_errmsg(db_);
        openErrorCode_ = sqlite3_extended_errcode(db_);
        sqlite3_finalize(rows);
        return false;
    }
    std::vector<std::string> malformed;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        const int keyType = sqlite3_column_type(rows, 0);
        if (keyType != SQLITE_TEXT) {
            malformed.push_back(keyType == SQLITE_NULL ? "a row with no key"
                                                       : "a row whose key is not text");
            continue;
        }
        std::string key(ColumnText(rows, 0));
        const std::string_view kind =
            sqlite3_column_type(rows, 1) == SQLITE_TEXT ? ColumnText(rows, 1) : "";
        const int valueType = sqlite3_column_type(rows, 2);
        std::string why;
        if (kind == "int") {
            const std::int64_t number = sqlite3_column_int64(rows, 2);
            if (valueType != SQLITE_INTEGER) {
                why = "not an integer";
            } else if (number < std::numeric_limits<std::int32_t>::min() ||
                       number > std::numeric_limits<std::int32_t>::max()) {
                why = "beyond a 32-bit integer";
            } else {
                entries_[key] = static_cast<std::int32_t>(number);
            }
        } else if (kind == "float") {
            const double number = sqlite3_column_double(rows, 2);
            if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) {
                why = "not a number";
            } else if (std::isfinite(number) &&
                       std::fabs(number) > std::numeric_limits<float>::max()) {
                why = "beyond a float";
            } else {
                entries_[key] = static_cast<float>(number);
            }
        } else if (kind == "string") {
            if (valueType != SQLITE_TEXT) {
                why = "not text";
            } else {
                entries_[key] = std::string(ColumnText(rows, 2));
            }
        } else {
            why = "no known kind";
        }
        if (!why.empty())
            malformed.push_back(fmt::format("\"{}\" ({})", Printable(key), why));
    }
    if (step != SQLITE_DONE) {
        openError_ = sqlite3_errmsg(db_);
        openErrorCode_ = sqlite3_extended_errcode(db_);
        sqlite3_finalize(rows);
        return false;
    }
    sqlite3_finalize(rows);
    if (!malformed.empty()) {
        std::string named;
        for (std::size_t i = 0; i < malformed.size() && i < kRowsNamed; ++i)
            named += (i == 0 ? "" : ", ") + malformed[i];
        if (malformed.size() > kRowsNamed)
            named += fmt::format(" and {} more", malformed.size() - kRowsNamed);
        LogError(
            fmt::format("Preferences: {}: {} row(s) are not well-formed and read as absent: {}",
                        file_.string(), malformed.size(), named));
    }
    return true;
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
    if (db_ == nullptr || NoticeFileGone())
        return;
    std::string message;
    int code = CommitOnce(keys, message);
    if ((code & 0xff) == SQLITE_FULL) {
        // The log may hold pages the file can take back: fold it in, cut it, and try again.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        code = CommitOnce(keys, message);
    }
    if (code != SQLITE_OK) {
        ReportWriteFailure(code, message);
        return;
    }
    NoticeFileGone();
}

int Preferences::CommitOnce(const std::set<std::string, std::less<>>& keys, std::string& message) {
    // One key is one statement, which SQLite commits on its own; more go in one transaction.
    const bool together = keys.size() > 1;
    std::string error;
    int code = SQLITE_OK;
    if (together && !Execute(db_, "BEGIN IMMEDIATE", error))
        code = sqlite3_extended_errcode(db_);
    for (auto key = keys.begin(); code == SQLITE_OK && key != keys.end(); ++key)
        code = Upsert(*key, entries_.find(*key)->second);
    if (together && code == SQLITE_OK && !Execute(db_, "COMMIT", error))
        code = sqlite3_extended_errcode(db_);
    if (code == SQLITE_OK)
        return code;
    message = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0)
        Execute(db_, "ROLLBACK", error);
    return code;
}

int Preferences::Upsert(std::string_view key, const Value& value) {
    // Prepared once for the connection: preparing it again took half of a write's work.
    int code = SQLITE_OK;
    if (!upsert_) {
        sqlite3_stmt* prepared = nullptr;
        code = sqlite3_prepare_v2(db_, kUpsert, -1, &prepared, nullptr);
        upsert_.reset(prepared);
    }
    sqlite3_stmt* statement = upsert_.get();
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
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    return code;
}

bool Preferences::NoticeFileGone() {
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
        return false;
    LogError(
        fmt::format("Preferences: {} is gone (its folder was removed or replaced); changes "
                    "hold in memory for this run",
                    file_.string()));
    Close();
    return true;
}

void Preferences::ReportWriteFailure(int code, const std::string& message) {
    // One line per kind of failure, not one per write.
    if (!reportedFailures_.insert(code & 0xff).second)
        return;
    LogError(
        fmt::format("Preferences: cannot write to {} ({}); changes hold in memory for this run",
                    file_.string(), message.empty() ? sqlite3_errstr(code) : message));
}

}  // namespace engine
