#pragma once
// File helpers for the data folder: whole-file reads, atomic replacement (write a temporary
// file in the same folder, flush, rename) so a crash never leaves half a file, and moving a
// damaged file aside as "<name>.damaged-YYYYmmdd-HHMMSS" so nothing is silently dropped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole content of a file, or nothing (with `error` set) when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file,
                                         std::string* error = nullptr);

// Replaces `file` with `content` atomically. On failure the earlier content stays, the
// temporary file is removed and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string* error = nullptr);

// Appends one line and flushes it to the disk.
bool AppendLineDurably(const std::filesystem::path& file, std::string_view line,
                       std::string* error = nullptr);

// Renames `file` to "<file>.damaged-YYYYmmdd-HHMMSS" (local time; a counter is added if that
// name is taken). Returns the new path, or nothing when the rename failed.
std::optional<std::filesystem::path> MoveAsideDamaged(const std::filesystem::path& file);

// Removes the folders in `folder` named "<prefix><pid>" or "<prefix><pid>-<anything>" whose
// process is gone: the throwaway folders of runs that were killed before they could remove
// their own.
void RemoveAbandonedFolders(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace engine
