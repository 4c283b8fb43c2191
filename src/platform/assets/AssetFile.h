// File access for data assets: bounded whole-file reads, atomic replacement, and the relative
// paths assets write to refer to one another (DataPath.h resolves them safely when read).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace gpr {

// Largest file that data may make the program read whole: 8 MiB, far above any asset a level
// needs (a 10,000-unit level's spline and clone files are below 3 MiB).
inline constexpr size_t kMaxDataFileBytes = size_t{8} << 20;

// The whole content of a regular file of at most maxBytes. A folder, a device, a pipe or a
// larger file is refused before anything is read; the message names the file and the reason.
Result<std::string> ReadTextFile(const std::string& path, size_t maxBytes = kMaxDataFileBytes);

// At most count bytes from offset of the same file (fewer at its end) and, in fileSize, its
// size: for a reader that needs a file's header or its end before, or instead of, the rest.
Result<std::string> ReadFilePart(const std::string& path, size_t maxBytes, size_t offset,
                                 size_t count, size_t& fileSize);

// The same checks without reading, for files a library opens itself (sounds, fonts).
Status CheckDataFile(const std::string& path, size_t maxBytes);

// Replaces path with contents so that a crash leaves either the old or the new file: writes a
// temporary file beside it, flushes it to disk, renames it over path and syncs the folder.
// On failure the old file is untouched and no temporary file is left behind; a save that
// succeeds removes the temporary files that saves killed midway left beside path.
Status WriteFileAtomic(const std::string& path, std::string_view contents);

// Removes the temporary files that saves of path killed midway left beside it
// ("<name>.tmp-<pid>-<n>" of a process that is gone); a live process' file is left alone.
void RemoveTemporariesOfDeadSaves(const std::string& path);

// The reference to write into fromFile for target: relative to fromFile's folder when both lie
// under one root, otherwise target's absolute path.
std::string RelativeAssetPath(const std::string& fromFile, const std::string& target);

}  // namespace gpr
