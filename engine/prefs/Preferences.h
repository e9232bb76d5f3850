#pragma once
// Persistent key-value preferences (32-bit integers, floats, strings) on SQLite. Entries are
// kept in memory and every write goes through to the file and is committed before it
// returns. A batch groups writes that must land together.
//
// A file that the game cannot read and write as its own store (not a database, corrupt, an
// unknown format, a foreign prefs table) is moved aside as "<name>.damaged-YYYYmmdd-HHMMSS"
// with its -wal and -shm, and a fresh store started. Only a sound file in a folder that cannot
// be written (read-only, full) is read as it is, with changes held in memory. Rows that are
// not well-formed read as absent, named in one error line. A write that fails is logged once
// per kind of failure (a full disk is retried once after folding the log into the file) and
// the value still holds in memory for the run; so do all writes once the file is gone (its
// folder removed mid-run). The write-ahead log is folded back into the file once it holds a
// few pages and when the store closes, so the store needs no more than a few pages of free
// space; every commit is durable with one sync of the log.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
public:
    enum class Kind { Int, Float, String };

    // Opens (or creates) the store at `file`; falls back to memory only if no file works.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& file);
    // A store that lives in memory only (tests, throwaway runs).
    static std::unique_ptr<Preferences> InMemory();
    ~Preferences();

    bool HasKey(std::string_view key) const;
    std::optional<Kind> KindOf(std::string_view key) const;

    // Reads give `fallback` when the key is missing or holds another kind.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Every write outside a batch is already committed; kept so callers can state the intent.
    void Save() {}

    // Writes made while a Batch lives hold in memory at once and are committed together, in
    // one transaction, when the outermost Batch ends: a crash before then keeps none of them,
    // never some. Batches nest; an inner one only joins the outer.
    class Batch {
    public:
        explicit Batch(Preferences& prefs);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& prefs_;
    };

    const std::filesystem::path& File() const { return file_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    Preferences() = default;
    // Damaged: the file is not a sound store (moved aside). Unavailable: it cannot be opened
    // for writing (a read-only or full folder) or at all; it is left as it is.
    enum class OpenResult { Ok, Damaged, Unavailable };
    // Read-only opens of a sound store in a folder that cannot be written: through the
    // write-ahead log a crash left beside it when there is one, else the file alone.
    enum class Access { Write, ReadWithLog, ReadFileOnly };
    OpenResult OpenFile(const std::filesystem::path& file, Access access);
    void Close();
    // Each is false with openError_ set when the file is not the game's own store.
    bool CheckSchema(bool readOnly);
    bool ProbeWrites();
    bool ReadRows();
    void Write(std::string_view key, const Value& value);
    // Puts the given keys' in-memory values in the file in one transaction.
    void Commit(const std::set<std::string, std::less<>>& keys);
    int CommitOnce(const std::set<std::string, std::less<>>& keys, std::string& message);
    int Upsert(std::string_view key, const Value& value);
    void ReportWriteFailure(int code, const std::string& message);
    // True (said once, file closed) when the file has been removed or replaced since it was
    // opened, so that writes would land in a file nobody will read.
    bool NoticeFileGone();

    // Finalises a prepared statement.
    struct StatementDone {
        void operator()(sqlite3_stmt* statement) const;
    };

    std::map<std::string, Value, std::less<>> entries_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, StatementDone> upsert_;  // of db_, prepared at the first write
    std::string openError_;
    int openErrorCode_ = 0;
    std::set<int> reportedFailures_;  // primary SQLite result codes already logged
    int batchDepth_ = 0;
    std::set<std::string, std::less<>> batchKeys_;  // written in the open batch
};

}  // namespace engine
