/*
 * Reads, replaces, appends and sets aside files with POSIX calls, reporting failure through return
 * values and an optional error text. Replacement goes through a temporary file named after the
 * process, flushed before it is renamed over the target, and the folder is flushed last. The
 * process id in a name also serves cleanup: leftover temporaries are removed before each
 * replacement, and folders of dead processes on request.
 */
#include "engine/platform/DataFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Call this straight after the failing call, since a later one may overwrite errno.
std::string ErrnoText() {
    return std::strerror(errno);
}

// write may accept only part of the data, so the loop advances by what was taken until nothing is
// left. A signal interruption is retried; another error returns false with errno still set for the
// caller. Empty content succeeds without a write.
bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// A rename is recorded in the folder, so flushing the file alone would not make it last through a
// power cut. This is best effort: failures are not reported. An empty path means the current
// folder.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error) {
    // A folder opens like a file on Linux and reads as empty: say what it is instead.
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) {
        if (error)
            *error = file.string() + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + file.string() + ": " + ErrnoText();
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets failbit on `text`, which is not consulted, so the result is an empty
    // string rather than nothing.
    text << in.rdbuf();
    if (in.bad()) {
        if (error)
            *error = "cannot read " + file.string();
        return std::nullopt;
    }
    return text.str();
}

// Removes the temporary files that earlier writes of `file` left when they were killed
// mid-way ("<name>.tmp-<pid>"), so they do not pile up.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    std::error_code failure;
    const std::string prefix = file.filename().string() + ".tmp-";
    // This process's own name is skipped because the write that follows truncates and reuses that
    // file.
    const std::string own = prefix + std::to_string(::getpid());
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        std::string name = entry->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name != own)
            std::filesystem::remove(entry->path(), failure);
    }
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string* error) {
    RemoveStaleTemporaries(file);
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid());
    // The temporary sits beside the target because rename can replace a file in one step only
    // within one file system.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = ErrnoText();
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // pointing at incomplete content.
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    // Saved now because close and unlink below may change errno.
    std::string failure = ok ? std::string() : ErrnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = ErrnoText();
    }
    // Until this succeeds the old file is untouched, so each earlier failure only costs the
    // temporary.
    if (ok && std::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        failure = ErrnoText();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        if (error)
            *error = failure;
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

// `line` must hold no line break of its own, or it would read back as several lines. The break is
// joined to the text before writing, so an append cut short shows as a last line without one.
bool AppendLineDurably(const std::filesystem::path& file, std::string_view line,
                       std::string* error) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = ErrnoText();
        return false;
    }
    std::string whole(line);
    whole += '\n';
    bool ok = WriteAll(fd, whole) && ::fdatasync(fd) == 0;
    std::string failure = ok ? std::string() : ErrnoText();
    ::close(fd);
    if (!ok && error)
        *error = failure;
    return ok;
}

std::optional<std::filesystem::path> MoveAsideDamaged(const std::filesystem::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path target = file;
    target += std::string(".damaged-") + stamp;
    // A second damaged file within the same second gets a suffix:
    // "a.json.damaged-20240102-030405", then the same name with "-1".
    for (int attempt = 1; std::filesystem::exists(target) && attempt < 100; ++attempt) {
        target = file;
        target += std::string(".damaged-") + stamp + "-" + std::to_string(attempt);
    }
    std::error_code failure;
    std::filesystem::rename(file, target, failure);
    if (failure)
        return std::nullopt;
    return target;
}

void RemoveAbandonedFolders(const std::filesystem::path& folder, std::string_view prefix) {
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || !entry.is_directory(failure))
            continue;
        char* end = nullptr;
        const long owner = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // A name without digits parses as 0 and is skipped. Rejecting 0 and negatives also matters
        // for kill, which would take them as process groups. With prefix "run-", "run-123-x"
        // parses as 123 and stops at '-', so it is accepted.
        if (owner <= 0 || (*end != '\0' && *end != '-') || owner == ::getpid())
            continue;
        // Signal 0 only tests whether the process exists. Any error but ESRCH, such as lacking
        // permission, keeps the folder.
        if (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

}  // namespace engine
