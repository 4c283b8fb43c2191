// File names that data gives for other files (a rule file, a sound, a font, a level's assets)
// are resolved here and only here, so that no data file can make the program open something
// outside the folder tree the data belongs to.
//
// Contract: a name from data is relative. It is refused, with the reason, when it is empty,
// longer than kMaxDataPathLength, holds a control character, is absolute, or leaves its root
// through "..". The check is on the names: a symbolic link inside the tree is the data's own.
// Reading the file is left to the bounded readers (ReadTextFile, ReadAssetJson,
// CheckDataFile), which refuse anything but a regular file of bounded size.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/Result.h"

namespace gpr {

inline constexpr size_t kMaxDataPathLength = 1024;

// The path reference names, taken from the folder `from`, provided it lies inside the folder
// `root`; lexically normalised, with '/'. The message names neither the referring file nor the
// field: callers put both in front of it.
Result<std::string> ResolveDataPath(const std::string& root, const std::string& from,
                                    const std::string& reference);

// Whether path is root or lies inside it, by name (relative names count from the working
// folder).
bool IsInsideFolder(const std::string& root, const std::string& path);

// The data folder: terrain assets, car files, sounds, the fonts list. Defaults to the data/
// folder of the source tree the program was built from.
class DataDirectory {
  public:
    static const std::string& Path();
    static void Set(std::string path);
    // A name relative to the data folder ("sounds/coin.wav"), confined to it.
    static Result<std::string> Resolve(const std::string& reference);
};

}  // namespace gpr
