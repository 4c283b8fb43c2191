// Files of the SQLite stores kept beside each other in the player's data folder (preferences,
// local games service).
#pragma once

#include <string>

#include "platform/base/Result.h"

namespace gpr {

// Moves a damaged store and its WAL aside under "<path>.corrupt-<UTC time>", numbered when
// that name is taken, never replacing a file; returns the new name. The shared-memory index
// holds nothing of the player's and is dropped; so is an empty WAL. Other files the game keeps
// beside the stores (best runs) are moved aside the same way.
Result<std::string> MoveStoreAside(const std::string& path);

// Checked before a store is opened: path and the journal files SQLite keeps beside it
// ("-wal", "-shm", "-journal") are regular files where they exist. A pipe or a device there
// would block the open or the first read for good; the message names the first that is not
// ("PATH is not a regular file").
Status CheckStoreFileKinds(const std::string& path);

// The name of the SQLite file system the stores open their files through (for sqlite3_open_v2):
// the system's own, except that a WAL which is there already is opened without the create
// flag. SQLite syncs the folder at the first commit into a journal it opened for creating; the
// WAL stays between runs, so that sync would come at every start for nothing.
const char* StoreFileSystem();

}  // namespace gpr
