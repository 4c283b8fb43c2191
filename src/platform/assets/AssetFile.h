// File access for data assets: whole-file reads, atomic replacement, and the relative paths
// assets use to refer to one another.
#pragma once

#include <string>
#include <string_view>

#include "platform/app/Result.h"

namespace gpr {

// The whole content of a file; the message names the file and the system's reason.
Result<std::string> ReadTextFile(const std::string& path);

// Replaces path with contents so that a crash leaves either the old or the new file: writes a
// temporary file beside it, flushes it to disk, renames it over path and syncs the folder.
// On failure the old file is untouched and no temporary file is left behind.
Status WriteFileAtomic(const std::string& path, std::string_view contents);

// Path of a reference written in the file fromFile: relative references are taken from the
// folder that holds fromFile. The result is lexically normalised and uses '/'.
std::string ResolveAssetPath(const std::string& fromFile, const std::string& reference);

// The reference to write into fromFile for target: relative to fromFile's folder when both lie
// under one root, otherwise target's absolute path.
std::string RelativeAssetPath(const std::string& fromFile, const std::string& target);

}  // namespace gpr
