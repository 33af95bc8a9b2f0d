#pragma once
// The file system, for the data folder and the game's own files. Saves go through WriteFileAtomic.
#include "engine/base/clock.h"
#include "engine/base/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

/// Largest file the readers take unless told otherwise, bytes.
inline constexpr std::size_t kMaxFileSize = 256u << 20;

/// The whole file; empty when it is missing, unreadable, not a regular file or larger than `maxSize`
/// (checked before anything is allocated).
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path, std::size_t maxSize = kMaxFileSize);
std::optional<std::string> ReadAllText(const std::string& path, std::size_t maxSize = kMaxFileSize);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
/// True when the file is gone afterwards (also when it never existed).
bool DeleteFile(const std::string& path);
/// UTC ticks of the last change; empty when the file is missing.
std::optional<Ticks> LastWriteTime(const std::string& path);
/// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& path);
/// Creates the folder and any missing parents.
Status CreateFolder(const std::string& path);

/// Replaces the file as one step: the bytes go to a temporary file beside it, which is synced and renamed
/// over the old one, so a crash leaves either the old file or the new one, never a mix.
Status WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);
Status WriteFileAtomic(const std::string& path, std::string_view text);
/// Deletes what a WriteFileAtomic of this file left when the program was killed mid-write: files beside it
/// named exactly like its temporaries (the file's name, a dot and six letters or digits). Call it before this
/// program writes the file; returns how many it deleted.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace cs
