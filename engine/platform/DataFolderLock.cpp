/*
 * Holds an exclusive flock on a folder through an open descriptor, which the object owns and
 * closes. Take either returns an owner or explains the failure; moving hands the descriptor on,
 * and -1 marks an object that holds nothing. Where folder locks are compiled out, Take always
 * succeeds with -1.
 */
#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#define ROOFTOPS_FOLDER_LOCKS 1
#endif

namespace engine {

std::optional<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder, bool& inUse,
                                                   std::string& error) {
    inUse = false;
#ifdef ROOFTOPS_FOLDER_LOCKS
    // Close-on-exec keeps a program started by the game from inheriting the descriptor and holding
    // the lock after the game ends.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot open " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before the message is built and the descriptor closed, as either could
        // change it.
        inUse = errno == EWOULDBLOCK;
        error = inUse ? "the data folder " + folder.string() +
                            " is in use by another instance of the game"
                      : "cannot lock " + folder.string() + ": " + std::strerror(errno);
        ::close(descriptor);
        return std::nullopt;
    }
    return DataFolderLock(descriptor);
#else
    // One instance per browser tab or phone app: nothing to lock against.
    (void)folder;
    (void)inUse;
    (void)error;
    return DataFolderLock(-1);
#endif
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and lose the lock.
    if (this != &other) {
        Release();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    Release();
}

void DataFolderLock::Release() {
#ifdef ROOFTOPS_FOLDER_LOCKS
    if (descriptor_ >= 0)
        ::close(descriptor_);
#endif
    descriptor_ = -1;
}

}  // namespace engine
