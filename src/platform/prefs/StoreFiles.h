// Files of the SQLite stores kept beside each other in the player's data folder (preferences,
// local games service).
#pragma once

#include <string>

#include "platform/app/Result.h"

namespace gpr {

// Moves a damaged store and its WAL aside under "<path>.corrupt-<UTC time>", numbered when
// that name is taken, never replacing a file; returns the new name. The shared-memory index
// holds nothing of the player's and is dropped; so is an empty WAL.
Result<std::string> MoveStoreAside(const std::string& path);

}  // namespace gpr
