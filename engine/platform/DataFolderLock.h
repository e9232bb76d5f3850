#pragma once
// An advisory lock on the data folder, held for as long as the game runs, so that a second
// instance on the same folder cannot silently overwrite the first one's progress. The lock
// lives on the folder itself (no lock file is left behind) and goes with the process, however
// it ends.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DataFolderLock {
public:
    // Takes the lock on `folder` (which must exist). Nothing, with `error` saying why, when
    // another process holds it (`inUse` set) or the folder cannot be opened or locked.
    static std::optional<DataFolderLock> Take(const std::filesystem::path& folder, bool& inUse,
                                              std::string& error);
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int descriptor) : descriptor_(descriptor) {}
    void Release();
    int descriptor_ = -1;
};

}  // namespace engine
